// The platform layer of a Windows console: the error box is a real modal message box, the start-up
// checks the process services the program was started with, and the design file is mapped into
// memory as on POSIX.
#include "driver/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/text.h"
#include "driver/guarded_mappings.h"

namespace morv::platform {

namespace {

// Whether the C runtime's descriptor `fd` has a handle of the process behind it: a program started
// without a standard stream (its parent gave none, or one it had closed) gets the number without.
bool hasHandle(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  if (handle == -1 || handle == -2 || handle == 0) return false;
  // A number that names no handle (one the parent closed, or never let the process inherit).
  return GetFileType(reinterpret_cast<HANDLE>(handle)) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// A read of a mapped view that the system cannot fill (the file cut short by a program that does
// not keep to the share modes, as a Linux program under Wine, or a read error of the disk or the
// network share the file lies on) raises an exception that would end the run without a word. The
// handler below puts zero-filled memory over the whole view, so the read goes on, and marks the
// mapping (driver/guarded_mappings.h). A thread that reads the view while it is being replaced
// waits for the zeros.
std::atomic<bool> handlerInstalled{false};

LONG CALLBACK onReadFault(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  // Both kinds give the access (0 for a read) and the address read; a read of the view's own pages
  // faults only when the file behind them is gone.
  if ((record.ExceptionCode != EXCEPTION_IN_PAGE_ERROR &&
       record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION) ||
      record.NumberParameters < 2 || record.ExceptionInformation[0] != 0) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const char* address = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
  GuardedMapping* mapping = guardOf(address);
  if (mapping == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  char* base = mapping->base.load();
  int state = GuardedMapping::kMapped;
  if (mapping->state.compare_exchange_strong(state, GuardedMapping::kReplacing)) {
    // The view is given up whole (a part of one cannot be), and zero pages take its addresses.
    UnmapViewOfFile(base);
    const bool zeros =
        VirtualAlloc(base, mapping->size.load(), MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) == base;
    mapping->state.store(zeros ? GuardedMapping::kZeros : GuardedMapping::kLost);
    return zeros ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
  }
  while ((state = mapping->state.load()) == GuardedMapping::kReplacing) SwitchToThread();
  // A read that faulted before the zeros were there reads them when it is retried.
  MEMORY_BASIC_INFORMATION page;
  if (state == GuardedMapping::kZeros && VirtualQuery(address, &page, sizeof page) == sizeof page &&
      page.State == MEM_COMMIT) {
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// A view of a whole file, mapped read-only. The file stays open, shared for reading (and for
// deleting, which leaves the mapped bytes as they are) but not for writing, so that no other
// program changes it while it is mapped; Windows refuses to cut short a file that is mapped anyway.
class FileMapping : public InputBytes::Mapping {
 public:
  FileMapping(HANDLE file, HANDLE section, void* base, size_t size)
      : file_(file), section_(section), base_(static_cast<char*>(base)), size_(size) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    if (system.dwPageSize > 0) page_ = system.dwPageSize;
    if (!handlerInstalled.exchange(true)) AddVectoredExceptionHandler(1, onReadFault);
    guard_ = guardMapping(base_, size_);
  }
  ~FileMapping() override {
    const int state = releaseGuard(guard_);
    if (state == GuardedMapping::kZeros) {
      VirtualFree(base_, 0, MEM_RELEASE);
    } else if (state == GuardedMapping::kMapped) {
      UnmapViewOfFile(base_);
    }
    CloseHandle(section_);
    CloseHandle(file_);
  }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  const char* data() const override { return base_; }
  size_t size() const override { return size_; }
  // Windows takes pages that a process unlocks out of its working set; Wine keeps them there, but
  // gives back those of a range reset. Windows refuses the reset of a view of a file, whose pages
  // it keeps or takes from the file alone.
  void forget(size_t begin, size_t end) const override {
    if (guard_ != nullptr && guard_->state.load() != GuardedMapping::kMapped) return;
    const size_t first = (begin + page_ - 1) / page_ * page_;
    const size_t last = (end < size_ ? end : size_) / page_ * page_;
    if (first >= last) return;
    VirtualUnlock(base_ + first, last - first);
    VirtualAlloc(base_ + first, last - first, MEM_RESET, PAGE_READONLY);
  }
  bool cutShort() const override {
    return guard_ != nullptr && guard_->state.load() == GuardedMapping::kZeros;
  }

 private:
  HANDLE file_;
  HANDLE section_;
  char* base_;
  size_t size_;
  size_t page_ = 4096;
  GuardedMapping* guard_ = nullptr;
};

}  // namespace

// A standard stream that the process was started without gets the null device, as on POSIX. The C
// runtime keeps the numbers 0, 1 and 2 for them, but with no handle behind them (or a dead one)
// every read and write fails, each as its runtime sees fit; on the null device the run sees what
// the Linux build sees: the input at its end, the output lost from the start (told at the end).
// Failed writes end no process here.
int prepareStreams() {
  int outError = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (hasHandle(fd)) continue;
    const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
    if (fd == 1) outError = EBADF;
  }
  // The C runtime writes to a console (a character device) unbuffered, each call on its own: a
  // dot of the progress a write of its own, which costs as much as a line. Given a buffer, and
  // flushed by the console at each line end (outputFlushedByLine), the output shows as on a POSIX
  // terminal, a write a line.
  if (_isatty(_fileno(stdout))) setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  return outError;
}

bool outputFlushedByLine() {
  return _isatty(_fileno(stdout)) != 0;
}

bool startUp() {
  // The module handle and the command line are what a Windows application layer is started with;
  // without them the process was not started as a program.
  if (GetModuleHandleA(nullptr) == nullptr || GetCommandLineA() == nullptr) return false;
  // The console streams carry exactly the bytes written: text mode would turn each LF into CR LF
  // and give CR CR LF where a line already ends in CR LF. Standard input stays in text mode, so a
  // wait for Enter ends at the LF of the CR LF that the console sends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}

bool standardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

void errorBox(Console& console, std::string_view message) {
  if (!console.pausing()) {
    // Scripted runs have nobody to close a box: the message goes to standard error instead.
    console.err(cat("Error: ", message, "\n"));
    return;
  }
  console.flush();
  const std::string text(message);
  MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

std::unique_ptr<InputBytes::Mapping> mapFile(const std::string& path) {
  // The kind is looked at before the file is opened: opening a pipe would take the place of its
  // reader, and closing it again would end the writer's stream. A device (\\.\...) is never mapped.
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (path.starts_with("\\\\.\\") ||
      !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes) ||
      (attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ||
      (attributes.nFileSizeHigh == 0 && attributes.nFileSizeLow == 0)) {
    return nullptr;
  }
  // A file that another program has open for writing is read instead, as it was before mapping.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= static_cast<size_t>(-1)) {
    if (const HANDLE section = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      if (void* base = MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0)) {
        return std::make_unique<FileMapping>(file, section, base, static_cast<size_t>(size.QuadPart));
      }
      CloseHandle(section);
    }
  }
  CloseHandle(file);
  return nullptr;
}

}  // namespace morv::platform
