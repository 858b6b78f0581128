// The files a run reads (the design file and the art map), so that no output of the run is created
// over one of them: a design saved under an output's name, or linked to one, would be destroyed by
// the run's own output. Outputs that are symbolic links to other files stay allowed (a level file
// linked into the engine's folder); only one that comes out at an input is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"

namespace morv {

class InputFiles {
 public:
  // Records the file at `path`, which the run has just read, as an input. The message of a clash
  // names it by `what` ("the design file") and says what to do (`remedy`).
  void add(const std::string& path, std::string what, std::string remedy);

  // Stops the run when the output file `fileName`, at `path`, is one of the inputs: a line on
  // standard error says which, then "Cannot open output file '<name>'", before the file is created.
  // A file is known by its device and inode where it is there (so a hard link, a symbolic link to
  // it and another spelling of its path are the same file), and by its resolved path where it is
  // not, or where the system gives no inode (Windows, which compares volume and file index
  // instead).
  void refuseOutput(Console& console, const std::string& path, std::string_view fileName) const;

 private:
  struct Input {
    std::string what;
    std::string remedy;
    std::string path;       // as the run opened it, made absolute
    std::string resolved;   // symbolic links and dot segments resolved
    bool numbered = false;  // device and inode known
    uint64_t device = 0;
    uint64_t inode = 0;
  };
  const Input* find(const std::string& path) const;
  // Whether the file at `path` may be one of the inputs known by their numbers, so that its own is
  // to be read: false when it is certainly none of them.
  bool mayBeNumbered(const std::string& path) const;

  std::vector<Input> inputs_;
};

}  // namespace morv
