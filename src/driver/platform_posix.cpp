// The platform layer of a console without message boxes: the box is a line on standard error,
// closed by a line of standard input (or at once without pausing). A box that waits says so, as
// the console's other waits do, so a stopped run does not look hung.
#include "driver/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "core/text.h"

namespace morv::platform {

int prepareStreams() {
  // A closed pipe (convertmorv design.json | head) and a file size limit (ulimit -f) end a process
  // by a signal unless it ignores them; ignored, the write fails with its error, and the run takes
  // its specified way: a file that cannot be written stops it, lost standard output is told at the
  // end, after the files.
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

void errorBox(Console& console, std::string_view message) {
  console.err(cat("Error: ", message, "\n"));
  if (console.pausing()) console.err("Press Enter -->");
  console.waitForLine(Console::Prompt::kOnErr);
}

}  // namespace morv::platform
