// The scratch folder of a fuzz target that converts in files: one per process, in the temporary
// folder, named by the process's id. The target removes it when the process ends normally; a
// process that ends by a signal, a timeout or an out-of-memory stop (libFuzzer ends those with
// _Exit) cannot, so each new process first removes the folders of processes that are gone.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace morv::fuzz {

inline constexpr std::string_view kScratchPrefix = "convertmorv-fuzz-pid";

// Removes the scratch folders in `temp` of the processes that are gone. A folder whose process is
// still there, or that another process holds (one whose ids are not this process's to look up),
// stays.
inline void removeLeftScratchFolders(const std::filesystem::path& temp) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kScratchPrefix) || name.size() == kScratchPrefix.size() ||
        name.size() > kScratchPrefix.size() + 9) {
      continue;
    }
    const std::string digits = name.substr(kScratchPrefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t owner = static_cast<pid_t>(std::stol(digits));
    if (owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    const int folder = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) continue;
    std::error_code ignored;
    if (flock(folder, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(entry.path(), ignored);
    close(folder);
  }
}

// Makes this process's scratch folder, empty, and gives its path. The process holds a lock on it
// until it ends, so that no other process takes it for one left behind.
inline std::string makeScratchFolder() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  removeLeftScratchFolders(temp);
  const std::filesystem::path path = temp / (std::string(kScratchPrefix) + std::to_string(getpid()));
  std::error_code error;
  std::filesystem::remove_all(path, error);  // left by an earlier process of the same id
  if (!std::filesystem::create_directory(path, error)) std::abort();
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0 || flock(folder, LOCK_EX) != 0) std::abort();
  return path.string();
}

}  // namespace morv::fuzz
