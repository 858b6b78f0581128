// The layer check that the build runs before each layer's library and the layers test runs over
// src/: on a small tree of its own, it refuses every include of a layer that is not below, also in
// a subfolder, for the layers named (all of them when none is), and says which include it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::ProcessResult;
using morv::testing::ScratchDir;

// A tree of one file per layer, each including the layers below it, with `extra` added: pairs of
// a file (under the tree) and the line it holds.
void writeTree(const ScratchDir& tree, const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"core/a.h", "#include \"core/b.h\"\n"},
      {"json/a.h", "#include \"core/a.h\"\n"},
      {"textdb/a.cpp", "#include \"json/a.h\"\n#include \"textdb/a.h\"\n"},
      {"design/a.cpp", "#include \"json/a.h\"\n"},
      {"events/converters/a.cpp", "#include \"events/a.h\"\n#include \"core/a.h\"\n"},
      {"levels/a.cpp", "#include \"events/a.h\"\n#include <vector>\n"},
      {"driver/a.cpp", "#include \"textdb/a.h\"\n#include \"design/a.h\"\n#include \"levels/a.h\"\n"},
  };
  files.insert(files.end(), extra.begin(), extra.end());
  for (const auto& [name, text] : files) {
    std::filesystem::create_directories(std::filesystem::path(tree.file(name)).parent_path());
    tree.write(name, tree.exists(name) ? tree.read(name) + text : text);
  }
}

TEST(LayerCheck, RefusesAnIncludeOfALayerThatIsNotBelow) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> extra;
    std::vector<std::string> layers;  // the layers named
    std::string out;                  // with {tree} for the tree's folder
    int exitCode;
  };
  const Case cases[] = {
      {"every include down", {}, {}, "layers: every include points down\n", 0},
      {"every include of the layers named down", {}, {"core", "events"}, "", 0},
      {"an upward include",
       {{"core/c.cpp", "#include \"core/a.h\"\n#include \"levels/a.h\"\n"}},
       {},
       "layer core may not include levels: {tree}/core/c.cpp:2:#include \"levels/a.h\"\n",
       1},
      {"a sideways include in a subfolder",
       {{"events/converters/a.cpp", "#include \"textdb/a.h\"\n"}},
       {"events"},
       "layer events may not include textdb: {tree}/events/converters/a.cpp:3:#include \"textdb/a.h\"\n",
       1},
      {"an upward include of a layer not named",
       {{"json/a.h", "#include \"driver/a.h\"\n"}},
       {"core"},
       "",
       0},
      {"a layer of no such name", {}, {"engine"}, "layers: no layer is named engine\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir tree;
    writeTree(tree, c.extra);
    std::vector<std::string> args = {tree.path()};
    args.insert(args.end(), c.layers.begin(), c.layers.end());
    const ProcessResult r = morv::testing::runProcess(MORV_SOURCE_DIR "/scripts/check-layers.sh", args);
    std::string out = c.out;
    if (const size_t at = out.find("{tree}"); at != std::string::npos) out.replace(at, 6, tree.path());
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.exitCode, c.exitCode);
  }
}

}  // namespace
