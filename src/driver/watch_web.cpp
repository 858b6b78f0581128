// The WebAssembly build has no --watch: the page converts again when asked, and the module can
// neither wait on the design's folder nor on standard input. The option is a usage error there.
#include "driver/folder_watch.h"

namespace morv::platform {

std::unique_ptr<FolderWatch> watchFolder(const std::string& /*folder*/,
                                         const std::vector<std::string>& /*names*/) {
  return nullptr;
}

}  // namespace morv::platform
