// The platform layer of a console without message boxes: the box is a line on standard error,
// closed by a line of standard input (or at once without pausing). A box that waits says so, as
// the console's other waits do, so a stopped run does not look hung.
#include "driver/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/text.h"
#include "driver/guarded_mappings.h"

namespace morv::platform {

namespace {

// A read of a mapped page past the end of its file raises SIGBUS, which would end the run without a
// word when another program cuts the design file short during the run. The handler below marks the
// mapping (driver/guarded_mappings.h) and then puts zero-filled memory over it from the faulting
// page on, so the read goes on: the reader stops with "Design file changed while it was read" where
// it next looks. What any thread read from the pages replaced is never taken for the design: the
// pages lie past the file's new end, which the kernel set before any of them could fault, and every
// reader decides after its reads whether the file changed, from the mark or from the file's size and
// time of change, which the cut changed before the mark was set (see FileMapping::changed()). So
// the replacement is no write of data that anyone reads, and ThreadSanitizer is told so.
//
// A bus error that is not such a read is given back to the handling that was there before (see
// onBusError), and the handler installed again with the next mapping: whether it is SIGBUS's now is
// busHandler, which one thread at a time changes (kChanging while it does).
enum BusHandler : int { kNotInstalled, kInstalled, kChanging };
std::atomic<int> busHandler{kNotInstalled};
struct sigaction previousBusHandler;

// The system's page size, for the handler's zeros and the pages a mapping gives back.
const size_t kPageSize = [] {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : size_t{4096};
}();

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

// Zero-filled pages over [from, from + size) of a guarded mapping.
bool zeroPages(char* from, size_t size) {
#if defined(__SANITIZE_THREAD__)
  AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
  const bool mapped =
      mmap(from, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_ANONYMOUS, -1, 0) != MAP_FAILED;
#if defined(__SANITIZE_THREAD__)
  AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
  return mapped;
}

void onBusError(int, siginfo_t* info, void*) {
  char* address = static_cast<char*>(info->si_addr);
  if (GuardedMapping* mapping = guardOf(address)) {
    char* base = mapping->base.load();
    const size_t size = mapping->size.load();
    char* from = base + static_cast<size_t>(address - base) / kPageSize * kPageSize;
    // Marked first: a reader that finds zeros there finds the mark too.
    mapping->state.store(GuardedMapping::kZeros);
    if (zeroPages(from, static_cast<size_t>(base + size - from))) return;
    mapping->state.store(GuardedMapping::kLost);
  }
  // Not a read past a guarded file's end: the handling there was before, which the faulting read
  // meets when it is retried on return. While another thread installs the handler or puts that
  // handling back, the read comes here again until it is done.
  int installed = kInstalled;
  if (busHandler.compare_exchange_strong(installed, kChanging)) {
    sigaction(SIGBUS, &previousBusHandler, nullptr);
    busHandler.store(kNotInstalled);
  }
}

// Makes the handler SIGBUS's, unless it is: before the first mapping, and again after it gave a bus
// error back to the handling before it.
void installBusHandler() {
  for (int state = kNotInstalled; !busHandler.compare_exchange_weak(state, kChanging);
       state = kNotInstalled) {
    if (state == kInstalled) return;
    if (state == kChanging) sched_yield();
  }
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previousBusHandler);
  busHandler.store(kInstalled);
}

// A private read-only mapping of a whole file, open for as long as it is mapped. Pages given back
// come again from the file when they are read once more.
class FileMapping : public InputBytes::Mapping {
 public:
  FileMapping(void* base, size_t size, int fd, const struct stat& status)
      : base_(static_cast<char*>(base)), size_(size), fd_(fd), changedAt_(status.st_mtim) {
    installBusHandler();
    guard_ = guardMapping(base_, size_);
  }
  ~FileMapping() override {
    releaseGuard(guard_);
    munmap(base_, size_);
    close(fd_);
  }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  const char* data() const override { return base_; }
  size_t size() const override { return size_; }
  // The pages of small parts given back one after the other are given back together, a few hundred
  // at a time: a call for each would cost more than the pages are worth.
  void forget(size_t begin, size_t end) const override {
    const size_t first = begin / kPageSize * kPageSize;
    const size_t last = (end < size_ ? end : size_) / kPageSize * kPageSize;
    if (first >= last) return;
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (pendingBegin_ < pendingEnd_ && first <= pendingEnd_ && last >= pendingBegin_) {
      pendingBegin_ = std::min(pendingBegin_, first);
      pendingEnd_ = std::max(pendingEnd_, last);
    } else {
      giveBack();
      pendingBegin_ = first;
      pendingEnd_ = last;
    }
    if (pendingEnd_ - pendingBegin_ >= kGivenBackAtOnce) giveBack();
  }
  bool cutShort() const override {
    return guard_ != nullptr && guard_->state.load() == GuardedMapping::kZeros;
  }
  // Cut short, or of another size or time of change than when it was mapped: another program wrote
  // to it, and bytes read since may not be the design (a cut inside a page gives zeros without a
  // bus error).
  bool changed() const override {
    if (cutShort()) return true;
    struct stat status;
    if (fstat(fd_, &status) != 0) return true;
    return static_cast<unsigned long long>(status.st_size) != size_ ||
           status.st_mtim.tv_sec != changedAt_.tv_sec || status.st_mtim.tv_nsec != changedAt_.tv_nsec;
  }

 private:
  static constexpr size_t kGivenBackAtOnce = size_t{1} << 20;

  void giveBack() const {
    if (pendingBegin_ < pendingEnd_)
      madvise(base_ + pendingBegin_, pendingEnd_ - pendingBegin_, MADV_DONTNEED);
    pendingBegin_ = pendingEnd_ = 0;
  }

  char* base_;
  size_t size_;
  int fd_;
  timespec changedAt_;
  GuardedMapping* guard_ = nullptr;
  // Pages given up but not given back yet: one range, of whole pages.
  mutable std::mutex pendingMutex_;
  mutable size_t pendingBegin_ = 0;
  mutable size_t pendingEnd_ = 0;
};

}  // namespace

int prepareStreams() {
  // A closed pipe (convertmorv design.json | head) and a file size limit (ulimit -f) end a process
  // by a signal unless it ignores them; ignored, the write fails with its error, and the run goes
  // on as after any failed write: a file that cannot be written stops it, lost standard output is
  // told at the end, after the files.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  int outError = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open by now, so the null device gets this number.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
    if (fd == 1) outError = EBADF;
  }
  return outError;
}

bool startUp() {
  return true;
}

bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

// The C library buffers a terminal's output by line itself.
bool outputFlushedByLine() {
  return false;
}

void errorBox(Console& console, std::string_view message) {
  console.err(cat("Error: ", message, "\n"));
  if (console.pausing()) console.err("Press Enter -->");
  console.waitForLine(Console::Prompt::kOnErr);
}

std::unique_ptr<InputBytes::Mapping> mapFile(const std::string& path) {
  // The kind is looked at before the file is opened: opening a pipe would wait for its writer, and
  // closing it again would end the writer's stream.
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return nullptr;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      static_cast<unsigned long long>(status.st_size) <= static_cast<size_t>(-1)) {
    const size_t size = static_cast<size_t>(status.st_size);
    void* base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (base != MAP_FAILED) {
      try {
        return std::make_unique<FileMapping>(base, size, fd, status);
      } catch (...) {
        munmap(base, size);
        close(fd);
        throw;
      }
    }
  }
  close(fd);
  return nullptr;
}

}  // namespace morv::platform
