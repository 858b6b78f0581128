/*
 * Runs a program as a child process with its standard streams on pipes, and gathers its output,
 * exit state and resource use. After the fork the child sets itself up and becomes the program
 * through execv, while the parent's poll loop feeds the input and reads both outputs in turn, so
 * that a full pipe in one direction does not stall the others. The child is reaped once the loop
 * has ended and the parent's pipe ends are closed.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace morv::testing {

// Does not return: a failed chdir, setrlimit or execv ends in _exit(127), which runs no exit
// handlers and flushes no stdio buffers copied from the parent.
void execInChild(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workingDir, const int (&in)[2], const int (&out)[2], const int (&err)[2],
                 const std::vector<int>& closedAtStart, size_t addressSpace,
                 const std::vector<std::string>& environment) {
  dup2(in[0], 0);
  dup2(out[1], 1);
  dup2(err[1], 2);
  // This includes in[1]: a child holding a write end of its own input pipe would never see the end
  // of its input.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
  // Done after the dup2 calls, so a listed 0, 1 or 2 leaves the program without that stream.
  for (int fd : closedAtStart) close(fd);
  // The test process ignores SIGPIPE, which a child would inherit.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  // A relative program path is resolved after this step, hence from workingDir.
  if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
  if (addressSpace != 0) {
    const rlimit limit{addressSpace, addressSpace};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  // putenv keeps the pointer, not a copy: the strings must stay alive until execv.
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, int timeoutSeconds, const std::string& workingDir) {
  ProcessSetup setup;
  setup.input = input;
  setup.timeoutSeconds = timeoutSeconds;
  setup.workingDir = workingDir;
  return runProcess(program, args, setup);
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessSetup& setup) {
  const std::string& input = setup.input;
  const std::string& workingDir = setup.workingDir;
  const int timeoutSeconds = setup.timeoutSeconds;
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0)
    execInChild(program, args, workingDir, inPipe, outPipe, errPipe, setup.closedAtStart, setup.addressSpace,
                setup.environment);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  signal(SIGPIPE, SIG_IGN);
  // A blocking write larger than the room in the pipe would halt this loop while the child waits
  // for its output to be read.
  fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  size_t written = 0;
  bool inOpen = true;
  bool inHeld = false;  // open, but with nothing more to write
  // Either way polling for input ends; a held pipe stays open, so the child sees no end of input
  // until the loop is over.
  auto inputWritten = [&] {
    if (setup.inputStaysOpen) {
      inHeld = true;
    } else {
      close(inPipe[1]);
    }
    inOpen = false;
  };
  if (input.empty()) inputWritten();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  bool outClosedEarly = false;
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    // Indexes follow the open pipes: with output closed, errors get 0, input gets 1, and outIndex
    // stays -1, which drain skips.
    if (outOpen) fds[outIndex = n++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[errIndex = n++] = {errPipe[0], POLLIN, 0};
    if (inOpen) fds[inIndex = n++] = {inPipe[1], POLLOUT, 0};
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    char block[65536];
    auto drain = [&](int index, int fd, std::string& into, bool& open) {
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, block, sizeof block);
      if (got <= 0) {
        open = false;
      } else {
        into.append(block, static_cast<size_t>(got));
      }
    };
    drain(outIndex, outPipe[0], result.out, outOpen);
    // Checked after a whole block is added, so the result can exceed the limit: with 100000, two
    // full reads keep 131072 bytes.
    if (outOpen && result.out.size() >= setup.outReadLimit) {
      close(outPipe[0]);
      outOpen = false;
      outClosedEarly = true;
    }
    drain(errIndex, errPipe[0], result.err, errOpen);
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(inPipe[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put < 0 || written == input.size()) inputWritten();
    }
  }
  if (inOpen || inHeld) close(inPipe[1]);
  if (!outClosedEarly) close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child, not the sum over all children run so far.
  wait4(pid, &status, 0, &usage);
  result.peakKiB = usage.ru_maxrss;
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ProcessResult runConverter(const std::vector<std::string>& args, const std::string& input, int timeoutSeconds,
                           const std::string& workingDir) {
  return runProcess(MORV_BINARY, args, input, timeoutSeconds, workingDir);
}

ProcessResult runConverter(const std::vector<std::string>& args, const ProcessSetup& setup) {
  return runProcess(MORV_BINARY, args, setup);
}

}  // namespace morv::testing
