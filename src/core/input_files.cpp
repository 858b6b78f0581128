#include "core/input_files.h"

#include <filesystem>
#include <system_error>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "core/abort.h"
#include "core/text.h"

namespace morv {

namespace {

namespace fs = std::filesystem;

// The path with its symbolic links and dot segments resolved as far as its folders are there.
std::string resolvedPath(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::path(path), error);
  if (error) resolved = fs::absolute(fs::path(path), error).lexically_normal();
  return error ? path : resolved.string();
}

bool samePath(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // File names on Windows do not tell upper from lower case.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
#else
  return a == b;
#endif
}

#ifdef _WIN32
// The volume and the file index of the file at `path`, through symbolic links, as the number that
// tells one file from another (Windows's stat gives no inode); false when it is not there. The file
// is opened for no access, which no share mode refuses.
bool fileNumber(const std::string& path, uint64_t& device, uint64_t& inode) {
  const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return false;
  device = information.dwVolumeSerialNumber;
  inode = static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  return true;
}

// What Windows tells of a file without opening it, which is much quicker: its attributes, size and
// times, the same under every name of the file; false when it is not there.
struct Look {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  bool there = false;
  bool operator==(const Look& other) const {
    return there == other.there && data.dwFileAttributes == other.data.dwFileAttributes &&
           data.nFileSizeHigh == other.data.nFileSizeHigh && data.nFileSizeLow == other.data.nFileSizeLow &&
           CompareFileTime(&data.ftCreationTime, &other.data.ftCreationTime) == 0 &&
           CompareFileTime(&data.ftLastWriteTime, &other.data.ftLastWriteTime) == 0;
  }
};
Look lookAt(const std::string& path) {
  Look look;
  look.there = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &look.data) != 0;
  return look;
}
#else
// The device and inode of the file at `path`, through symbolic links; false when it is not there.
bool fileNumber(const std::string& path, uint64_t& device, uint64_t& inode) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  device = static_cast<uint64_t>(status.st_dev);
  inode = static_cast<uint64_t>(status.st_ino);
  return true;
}
#endif

}  // namespace

void InputFiles::add(const std::string& path, std::string what, std::string remedy) {
  Input input;
  input.what = std::move(what);
  input.remedy = std::move(remedy);
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  input.path = error ? path : absolute.string();
  input.resolved = resolvedPath(path);
  input.numbered = fileNumber(path, input.device, input.inode);
  inputs_.push_back(std::move(input));
}

const InputFiles::Input* InputFiles::find(const std::string& path) const {
  if (inputs_.empty()) return nullptr;
  // One look at the output's number, whatever the number of inputs: a file is there under that path
  // only when it has one.
  uint64_t device = 0;
  uint64_t inode = 0;
  if (mayBeNumbered(path) && fileNumber(path, device, inode)) {
    for (const Input& input : inputs_) {
      if (input.numbered && input.device == device && input.inode == inode) return &input;
    }
  }
  // Where there is no number to compare, the resolved paths are. A file that is not there is none
  // of the inputs that are known by their numbers: those were there when the run read them.
  std::string resolved;
  for (const Input& input : inputs_) {
    if (input.numbered) continue;
    if (resolved.empty()) resolved = resolvedPath(path);
    if (samePath(resolved, input.resolved)) return &input;
  }
  return nullptr;
}

bool InputFiles::mayBeNumbered(const std::string& path) const {
#ifdef _WIN32
  // Opening a file for its number is what takes longest of the work for each output file where a
  // file system is slow to open files (Wine's above all). An output that is not there, or that looks
  // like none of the inputs, is none of them and has no number to read. Each input is looked at
  // before and after the output: one that changed meanwhile (the report file, which the run writes)
  // may have looked otherwise than the output for that alone, and its number is read.
  const Look output = lookAt(path);
  if (!output.there) return false;
  if ((output.data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;  // a link
  for (const Input& input : inputs_) {
    if (!input.numbered) continue;
    const Look before = lookAt(input.path);
    if (before == output) return true;
    if (!(lookAt(input.path) == before)) return true;
  }
  return false;
#else
  (void)path;
  return true;
#endif
}

void InputFiles::refuseOutput(Console& console, const std::string& path, std::string_view fileName) const {
  const Input* input = find(path);
  if (input == nullptr) return;
  const std::string clash = cat("convertmorv: '", path, "' is ", input->what, "; ", input->remedy);
  console.err(clash + "\n");
  console.record(Record(RecordKind::kMessage, clash, 0));
  throw ConversionAbort{
      cat("Cannot open output file '", fileName, "'"), 0,
      cat("The output file ", fileName, " would be created over ", input->what, ": ", input->remedy, "."),
      std::string(fileName)};
}

}  // namespace morv
