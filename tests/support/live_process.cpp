/*
 * Runs a program as a child with its three standard streams on pipes, and lets the caller talk to
 * it while it runs. Waiting for a text and finishing share one poll loop, which drains both output
 * streams into the stored result, whichever is being waited on. A descriptor of -1 marks a closed
 * stream. Once the child has been reaped, finish() only hands back the stored result.
 */
#include "support/live_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace morv::testing {

int occurrences(const std::string& in, const std::string& text) {
  int count = 0;
  // Matches do not overlap: "aa" is found once in "aaa". The search moves on by the length of
  // `text`, so `text` must not be empty.
  for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++count;
  return count;
}

LiveProcess::LiveProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDir) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) execInChild(program, args, workingDir, inPipe, outPipe, errPipe);
  // While the parent held a write end of the output pipes, reading them would never meet the end
  // of the stream.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  ::signal(SIGPIPE, SIG_IGN);
}

LiveProcess::~LiveProcess() {
  if (!ended_) finish(std::chrono::milliseconds(0));
}

template <typename Done>
bool LiveProcess::readUntil(std::chrono::steady_clock::time_point deadline, Done done) {
  while (!done()) {
    if (out_ < 0 && err_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2];
    int count = 0;
    if (out_ >= 0) fds[count++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[count++] = {err_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < count; ++i) {
      // A stream whose writer is gone can report POLLHUP without POLLIN; the read that then gives
      // 0 closes it.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      int& fd = fds[i].fd == out_ ? out_ : err_;
      std::string& into = fds[i].fd == out_ ? result_.out : result_.err;
      char block[65536];
      const ssize_t got = read(fd, block, sizeof block);
      if (got <= 0) {
        close(fd);
        fd = -1;
      } else {
        into.append(block, static_cast<size_t>(got));
      }
    }
  }
  return true;
}

bool LiveProcess::waitForErr(const std::string& text, int times, std::chrono::milliseconds within) {
  return readUntil(std::chrono::steady_clock::now() + within,
                   [&] { return occurrences(result_.err, text) >= times; });
}

void LiveProcess::type(const std::string& input) {
  if (in_ >= 0 && write(in_, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::runtime_error("write");
}

void LiveProcess::endInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void LiveProcess::signal(int number) {
  // After the child is reaped, the system may give its process id to another process.
  if (!ended_) kill(pid_, number);
}

ProcessResult LiveProcess::finish(std::chrono::milliseconds within) {
  if (ended_) return result_;
  // Standard input stays open: its end would end a watch by itself.
  result_.timedOut =
      !readUntil(std::chrono::steady_clock::now() + within, [] { return false; }) && (out_ >= 0 || err_ >= 0);
  // The kill comes before wait4(), which has no deadline of its own.
  if (result_.timedOut) kill(pid_, SIGKILL);
  endInput();
  for (int fd : {out_, err_}) {
    if (fd >= 0) close(fd);
  }
  out_ = err_ = -1;
  int status = 0;
  rusage usage{};
  wait4(pid_, &status, 0, &usage);
  ended_ = true;
  result_.peakKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  return result_;
}

}  // namespace morv::testing
