// What --watch needs of the platform: news of a change to a file of the design folder, and of the
// designer ending the watch with Enter (or the end of standard input) or Ctrl-C. Each platform has it
// in a file of its own (watch_<platform>.cpp): inotify on Linux, ReadDirectoryChangesW on Windows,
// and a look at the files every so often where neither is there.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace morv::platform {

class FolderWatch {
 public:
  enum class Event {
    kChanged,  // a file of one of the watched names was written, made, renamed or removed
    kLook,     // the time ran out, or something happened that may be a change: the caller looks
    kEnd,      // Enter, the end of standard input, or Ctrl-C
  };

  virtual ~FolderWatch() = default;
  // After a conversion: from now on Ctrl-C (and a request to terminate) no longer ends the process,
  // but the watch, at the wait it comes before or in.
  virtual void hold() = 0;
  // Waits up to `milliseconds` for a change or the end (holding Ctrl-C, if not yet).
  virtual Event wait(int milliseconds) = 0;
  // Before a conversion: Ctrl-C ends the process again, as in any run. False when the designer
  // ended the watch since the last wait, which then is not to convert again.
  virtual bool resume() = 0;
};

// Watches the files named `names` in `folder` (ending with its separator, or empty for the current
// folder), through the folder rather than the files, so that a file replaced by another renamed over
// it is followed; and standard input, which nothing else reads during the watch. Null where the
// build has no --watch.
std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, const std::vector<std::string>& names);

}  // namespace morv::platform
