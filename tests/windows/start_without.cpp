// Starts a program as a Windows parent may, without some of its standard handles, and gives its
// exit code: the Windows test's way to start the converter with a standard stream closed, which a
// Linux descriptor closed before Wine starts it does not give (Wine hands the process one anyway).
//
//   start_without.exe in|out|err[,...] PROGRAM [ARGUMENT...]
//
// The arguments are quoted for the command line as the C runtime reads them back.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: start_without.exe in|out|err[,...] PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  const std::string closed = argv[1];
  std::string commandLine;
  for (int i = 2; i < argc; ++i) commandLine += (i > 2 ? " " : "") + quoted(argv[i]);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  const auto handle = [&](const char* name, DWORD which) {
    return closed.find(name) != std::string::npos ? nullptr : GetStdHandle(which);
  };
  startup.hStdInput = handle("in", STD_INPUT_HANDLE);
  startup.hStdOutput = handle("out", STD_OUTPUT_HANDLE);
  startup.hStdError = handle("err", STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "start_without.exe: cannot start %s (error %lu)\n", argv[2], GetLastError());
    return 125;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
