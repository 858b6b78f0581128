// The waits of --watch on Windows: the design folder through ReadDirectoryChangesW (where the folder
// cannot be opened so, the caller looks at the files at each wait's end), a line of standard input
// read on a thread of its own, and Ctrl-C through the console's control handler, each an event that
// one WaitForMultipleObjects waits on. Ctrl-C is caught only while the watch waits or tells what
// changed; during a conversion it ends the process as in any run.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "driver/folder_watch.h"

namespace morv::platform {

namespace {

// The console calls its control handler on a thread of its own, with nothing but the kind of
// event: the event that the handler sets is the one thing of the watch it reaches, here, while the
// watch holds Ctrl-C.
std::atomic<HANDLE> endRequested{nullptr};

BOOL WINAPI onConsoleControl(DWORD kind) {
  if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT) return FALSE;
  const HANDLE event = endRequested.load();
  if (event == nullptr) return FALSE;
  SetEvent(event);
  return TRUE;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

class WindowsWatch final : public FolderWatch {
 public:
  WindowsWatch(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) names_.push_back(wide(name));
    ctrl_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    line_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    changes_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    folder_ = CreateFileA(folder.empty() ? "." : folder.c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder_ != INVALID_HANDLE_VALUE && !listen()) {
      CloseHandle(folder_);
      folder_ = INVALID_HANDLE_VALUE;
    }
    // Nothing else reads standard input during the watch. The thread is left blocked in its read
    // when the program ends; its event is never closed, so that it outlives no handle it uses.
    const HANDLE line = line_;
    std::thread([line] {
      const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
      char bytes[512];
      for (;;) {
        DWORD got = 0;
        if (!ReadFile(input, bytes, sizeof bytes, &got, nullptr) || got == 0) break;
        if (std::memchr(bytes, '\n', got) != nullptr) break;
      }
      SetEvent(line);
    }).detach();
  }
  ~WindowsWatch() override {
    resume();
    if (folder_ != INVALID_HANDLE_VALUE) {
      CancelIo(folder_);
      CloseHandle(folder_);
    }
  }
  WindowsWatch(const WindowsWatch&) = delete;
  WindowsWatch& operator=(const WindowsWatch&) = delete;

  Event wait(int milliseconds) override {
    hold();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Event::kLook;
      HANDLE events[] = {ctrl_, line_, changes_};
      const DWORD count = folder_ != INVALID_HANDLE_VALUE ? 3 : 2;
      const DWORD which = WaitForMultipleObjects(count, events, FALSE, static_cast<DWORD>(left.count()));
      if (which == WAIT_OBJECT_0 || which == WAIT_OBJECT_0 + 1) return Event::kEnd;
      if (which == WAIT_OBJECT_0 + 2) {
        if (changed()) return Event::kChanged;
        continue;
      }
      return Event::kLook;
    }
  }

  bool resume() override {
    if (!held_) return true;
    held_ = false;
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    endRequested.store(nullptr);
    return WaitForSingleObject(ctrl_, 0) != WAIT_OBJECT_0;
  }

  void hold() override {
    if (held_) return;
    held_ = true;
    endRequested.store(ctrl_);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
  }

 private:
  bool listen() {
    ResetEvent(changes_);
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = changes_;
    constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                              FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION |
                              FILE_NOTIFY_CHANGE_ATTRIBUTES;
    return ReadDirectoryChangesW(folder_, buffer_, sizeof buffer_, FALSE, kFilter, nullptr, &overlapped_,
                                 nullptr) != 0;
  }

  // Takes the folder's news and listens again; true when one of them is of a watched name. Too many
  // news at once (an empty notice: thousands of output files written meanwhile) say nothing of the
  // design: the look at the files at the wait's end tells.
  bool changed() {
    DWORD got = 0;
    const bool read = GetOverlappedResult(folder_, &overlapped_, &got, FALSE) != 0;
    bool watched = false;
    for (DWORD at = 0; read && got != 0;) {
      const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
      const int length = static_cast<int>(notice->FileNameLength / sizeof(WCHAR));
      for (const std::wstring& name : names_) {
        if (CompareStringOrdinal(notice->FileName, length, name.data(), static_cast<int>(name.size()),
                                 TRUE) == CSTR_EQUAL)
          watched = true;
      }
      if (notice->NextEntryOffset == 0) break;
      at += notice->NextEntryOffset;
    }
    if (!listen()) {
      // The folder went away: the files are looked at by their paths instead.
      CloseHandle(folder_);
      folder_ = INVALID_HANDLE_VALUE;
      watched = true;
    }
    return watched;
  }

  std::vector<std::wstring> names_;
  HANDLE folder_ = INVALID_HANDLE_VALUE;
  HANDLE ctrl_ = nullptr;
  HANDLE line_ = nullptr;
  HANDLE changes_ = nullptr;
  OVERLAPPED overlapped_{};
  alignas(DWORD) char buffer_[16384];
  bool held_ = false;
};

}  // namespace

std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, const std::vector<std::string>& names) {
  return std::make_unique<WindowsWatch>(folder, names);
}

}  // namespace morv::platform
