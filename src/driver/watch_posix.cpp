// The waits of --watch on a POSIX system: the design folder through inotify on Linux (elsewhere, and
// where inotify cannot be had, the caller looks at the files at each wait's end), standard input and
// the signals that end the watch in one pselect. Ctrl-C is caught only while the watch waits or tells
// what changed; during a conversion it ends the process as in any run.
#include <errno.h>
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "driver/folder_watch.h"

#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace morv::platform {

namespace {

// A signal that ends the watch only has to interrupt the wait it comes in.
void interruptWait(int) {}

constexpr int kEndSignals[] = {SIGINT, SIGTERM};

class PosixWatch final : public FolderWatch {
 public:
  PosixWatch(const std::string& folder, const std::vector<std::string>& names) : names_(names) {
#ifdef __linux__
    // What a file's writing, replacing, renaming and removal give; and the folder's own end.
    constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                               IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ >= 0 && inotify_add_watch(notify_, folder.empty() ? "." : folder.c_str(), kMask) < 0)
      stopNotify();
#else
    (void)folder;
#endif
  }
  ~PosixWatch() override {
    resume();
    stopNotify();
  }
  PosixWatch(const PosixWatch&) = delete;
  PosixWatch& operator=(const PosixWatch&) = delete;

  Event wait(int milliseconds) override {
    hold();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Event::kLook;
      fd_set ready;
      FD_ZERO(&ready);
      if (!inputEnded_) FD_SET(STDIN_FILENO, &ready);
      if (notify_ >= 0) FD_SET(notify_, &ready);
      const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                             static_cast<long>(left.count() % 1000000000)};
      const int count =
          pselect(std::max(notify_, STDIN_FILENO) + 1, &ready, nullptr, nullptr, &timeout, &waitMask_);
      // Only the end signals have a handler that returns while the watch waits.
      if (count < 0) {
        if (errno == EINTR) return Event::kEnd;
        continue;
      }
      if (count == 0) return Event::kLook;
      if (!inputEnded_ && FD_ISSET(STDIN_FILENO, &ready) && lineEnded()) return Event::kEnd;
      if (notify_ >= 0 && FD_ISSET(notify_, &ready) && changed()) return Event::kChanged;
    }
  }

  bool resume() override {
    if (!held_) return true;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    bool ended = false;
    for (int signal : kEndSignals) {
      if (sigismember(&pending, signal) == 1 && sigismember(&caught_, signal) == 1) {
        // Taken while it is still blocked, so that the default action does not end the process.
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        int taken = 0;
        sigwait(&one, &taken);
        ended = true;
      }
    }
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
      if (sigismember(&caught_, kEndSignals[i]) == 1) sigaction(kEndSignals[i], &previous_[i], nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &runMask_, nullptr);
    held_ = false;
    return !ended;
  }

  // From now on the end signals wait, blocked, for the waits, which unblock them; one that was
  // ignored when the process started stays ignored.
  void hold() override {
    if (held_) return;
    held_ = true;
    sigemptyset(&caught_);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
      struct sigaction action {};
      sigaction(kEndSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler == SIG_IGN) continue;
      action.sa_handler = interruptWait;
      sigemptyset(&action.sa_mask);
      sigaction(kEndSignals[i], &action, nullptr);
      sigaddset(&caught_, kEndSignals[i]);
    }
    pthread_sigmask(SIG_BLOCK, &caught_, &runMask_);
    waitMask_ = runMask_;
    for (int signal : kEndSignals) sigdelset(&waitMask_, signal);
  }

 private:
  // Reads what standard input has; true at a line end, at its end, or when it cannot be read.
  bool lineEnded() {
    char bytes[4096];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) return false;
      inputEnded_ = true;
      return true;
    }
    if (got == 0) {
      inputEnded_ = true;
      return true;
    }
    return std::memchr(bytes, '\n', static_cast<size_t>(got)) != nullptr;
  }

  // Takes the folder's news; true when one of them is of a watched name. When the folder itself is
  // gone or moved, the files are looked at instead, by their paths.
  bool changed() {
#ifdef __linux__
    alignas(inotify_event) char bytes[16384];
    bool watched = false;
    for (;;) {
      const ssize_t got = read(notify_, bytes, sizeof bytes);
      if (got <= 0) break;
      for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(got);) {
        inotify_event event;
        std::memcpy(&event, bytes + at, sizeof event);
        const char* name = bytes + at + sizeof(inotify_event);
        at += sizeof(inotify_event) + event.len;
        // Too many news at once (thousands of output files written meanwhile) say nothing of the
        // design: the look at the files at the wait's end tells.
        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          stopNotify();
          return true;
        }
        if (event.len > 0 && std::find(names_.begin(), names_.end(), name) != names_.end()) watched = true;
      }
    }
    return watched;
#else
    return false;
#endif
  }

  void stopNotify() {
    if (notify_ >= 0) close(notify_);
    notify_ = -1;
  }

  std::vector<std::string> names_;
  int notify_ = -1;  // the inotify instance, or -1: the files are looked at
  bool inputEnded_ = false;
  bool held_ = false;
  sigset_t caught_{};    // the end signals caught while held (not those ignored from the start)
  sigset_t runMask_{};   // the signal mask of the conversions
  sigset_t waitMask_{};  // the one of the waits: the end signals unblocked
  struct sigaction previous_[std::size(kEndSignals)]{};
};

}  // namespace

std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, const std::vector<std::string>& names) {
  return std::make_unique<PosixWatch>(folder, names);
}

}  // namespace morv::platform
