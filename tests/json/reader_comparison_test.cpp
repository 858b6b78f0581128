// The reader against today's reference reader, byte for byte: the tree, how the parse ended and
// everything printed, for the levels kept apart (as the program reads a design) and in the tree (as
// the tests read one). Inputs: the project's seeds and sample design, the public JSON test suite (as
// it is, as a level and inside a level), a generated design long enough for progress lines and
// release dots, thousands of mutations of them (cut short, bytes changed, backslashes, quotes, line
// ends and brackets put in, inside and between the levels), and lowered limits; each read with every
// variant of the byte scans the machine runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "json/scan_blocks.h"
#include "support/designs.h"
#include "support/reader_comparison.h"
#include "support/test_files.h"

namespace morv::testing {
namespace {

namespace fs = std::filesystem;
using json::Document;
using json::Kind;
using json::kNoNode;
using json::Limits;
using json::NodeId;

struct Input {
  std::string name;
  std::string bytes;
};

std::vector<Input> filesIn(const fs::path& folder) {
  std::vector<Input> inputs;
  if (!fs::is_directory(folder)) return inputs;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) inputs.push_back({path.filename().string(), readFile(path.string())});
  return inputs;
}

std::vector<Input> seeds() {
  std::vector<Input> seeds = filesIn(fs::path(MORV_SOURCE_DIR) / "fuzz/corpus");
  seeds.push_back({"sample design", readFile(std::string(MORV_SOURCE_DIR) + "/examples/sample/design.json")});
  return seeds;
}

// Wraps a file of the suite as a level, and as the value of a member inside a level.
std::vector<Input> suiteInputs() {
  std::vector<Input> inputs;
  const fs::path suite = fs::path(MORV_SHARED_DIR) / "corpora/jsontestsuite";
  for (const char* part : {"test_parsing", "test_transform"}) {
    for (Input& file : filesIn(suite / part)) {
      inputs.push_back({file.name, file.bytes});
      inputs.push_back({file.name + " as a level", "{\"levels\": [" + file.bytes + "], \"global\": {}}"});
      inputs.push_back({file.name + " in a level", "{\"a\": 1,\n\"levels\": [{\"id\": 1}, {\"x\": " +
                                                       file.bytes + "\n}, {}],\n\"b\": 2}"});
    }
  }
  return inputs;
}

// Where the levels lie, roughly: from the first "levels" to the end, or the whole file.
size_t levelsStart(const std::string& bytes) {
  const size_t at = bytes.find("\"levels\"");
  return at == std::string::npos ? 0 : at;
}

// One to three changes: cut short, a byte changed, removed, or put in (mostly a byte the grammar
// cares about), half of them inside the levels and a quarter right next to a bracket or comma there.
std::string mutated(std::string bytes, std::mt19937& random) {
  static const char kBytes[] = {'"', '\\', '\n', '{', '}', '[', ']', ',', ':', ' ', '\r', '\0', 'x'};
  auto below = [&](size_t n) {
    return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  const size_t changes = 1 + below(3);
  for (size_t c = 0; c < changes && !bytes.empty(); ++c) {
    const size_t from = below(2) == 0 ? levelsStart(bytes) : 0;
    size_t at = from + below(bytes.size() - from);
    if (below(2) == 0) {
      const size_t near = bytes.find_first_of("{}[],", at);
      if (near != std::string::npos) at = near + below(2);
    }
    at = std::min(at, bytes.size());
    const char byte = below(4) == 0 ? static_cast<char>(below(256)) : kBytes[below(sizeof kBytes)];
    switch (below(5)) {
      case 0:
        bytes.resize(at);
        break;
      case 1:
        if (at < bytes.size()) bytes[at] = byte;
        break;
      case 2:
        if (at < bytes.size()) bytes.erase(at, 1);
        break;
      default:
        bytes.insert(at, 1, byte);
        break;
    }
  }
  return bytes;
}

int lineCount(const std::string& bytes) {
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Limits that stop the run at its last lines, in its middle and at its start, and at texts of a
// few lengths.
std::vector<Limits> loweredLimits(const std::string& bytes) {
  const int lines = lineCount(bytes);
  std::vector<Limits> limits;
  for (int line : {1, 2, lines / 3, lines / 2, (2 * lines) / 3, lines - 1}) {
    if (line >= 1) limits.push_back(Limits{0xFFFFFFFFu, line});
  }
  for (uint64_t length : {0, 1, 3, 6, 12, 40}) limits.push_back(Limits{length, 0x7FFFFFFF});
  return limits;
}

// The inputs walked with cursors: the seeds, a generated design, the JSON test suite, and 60
// mutations of each of the first nine of them, made from `seed`.
std::vector<Input> walkedInputs(unsigned seed) {
  std::vector<Input> inputs = seeds();
  inputs.push_back({"generated design", levelsHeavyDesign(40)});
  for (Input& file : suiteInputs()) inputs.push_back(std::move(file));
  std::mt19937 random(seed);
  const size_t originals = inputs.size();
  for (size_t i = 0; i < originals && i < 9; ++i) {
    for (int m = 0; m < 60; ++m) {
      inputs.push_back({inputs[i].name + " mutation " + std::to_string(m), mutated(inputs[i].bytes, random)});
    }
  }
  return inputs;
}

// Reads one input with both readers and in both of the reader's ways; gives false on a difference,
// which it reports once.
bool sameAsReference(const std::string& name, const std::string& bytes, Limits limits = {}) {
  const ReadOutcome expected = readWithReference(bytes, limits);
  for (Document::Parts parts : {Document::Parts::kApart, Document::Parts::kInTree}) {
    const ReadOutcome got = readWithReader(bytes, limits, parts);
    if (got != expected) {
      ADD_FAILURE() << name << (parts == Document::Parts::kApart ? " (parts apart)" : " (in the tree)")
                    << ", limits " << limits.maxTextLength << " " << limits.maxLine << "\nexpected:\n"
                    << describe(expected) << "got:\n"
                    << describe(got);
      return false;
    }
  }
  return true;
}

// Each test reads with every variant of the scans this machine runs (json/scan_blocks.h).
class ReaderComparison : public ::testing::TestWithParam<json::scan::Variant> {
 protected:
  void SetUp() override { json::scan::use(GetParam()); }
  void TearDown() override { json::scan::use(json::scan::variantsHere().back()); }
};

INSTANTIATE_TEST_SUITE_P(Scans, ReaderComparison, ::testing::ValuesIn(json::scan::variantsHere()),
                         [](const ::testing::TestParamInfo<json::scan::Variant>& info) {
                           std::string name(json::scan::nameOf(info.param));
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_P(ReaderComparison, SeedsSampleAndGeneratedDesign) {
  std::vector<Input> inputs = seeds();
  inputs.push_back({"generated design", levelsHeavyDesign()});
  for (const Input& input : inputs) {
    EXPECT_TRUE(sameAsReference(input.name, input.bytes));
    for (const Limits& limits : loweredLimits(input.bytes)) sameAsReference(input.name, input.bytes, limits);
  }
  // The generated design is long enough for what a small design never shows.
  const ReadOutcome read = readWithReader(levelsHeavyDesign());
  EXPECT_NE(read.console.find("1000 lines\n"), std::string::npos) << read.console;
  EXPECT_NE(read.console.find(".."), std::string::npos) << read.console;
}

TEST_P(ReaderComparison, TheJsonTestSuite) {
  const std::vector<Input> inputs = suiteInputs();
  if (inputs.empty()) {
    std::printf("skipped: ReaderComparison.TheJsonTestSuite: no JSON test suite beside the checkout\n");
    GTEST_SKIP() << "no JSON test suite beside the checkout";
  }
  int differences = 0;
  for (const Input& input : inputs) differences += sameAsReference(input.name, input.bytes) ? 0 : 1;
  EXPECT_EQ(differences, 0);
  std::printf("%zu inputs from the suite\n", inputs.size());
}

TEST_P(ReaderComparison, ThousandsOfMutations) {
  std::vector<Input> inputs = seeds();
  inputs.push_back({"generated design", levelsHeavyDesign()});
  std::mt19937 random(20);
  int read = 0;
  int differences = 0;
  for (const Input& input : inputs) {
    // Fewer of the large ones, whose every reading costs more.
    const int count = input.bytes.size() > 100000 ? 150 : 450;
    for (int i = 0; i < count && differences < 5; ++i) {
      const std::string bytes = mutated(input.bytes, random);
      Limits limits;
      if (i % 8 == 7) {
        const std::vector<Limits> lowered = loweredLimits(bytes);
        limits = lowered[static_cast<size_t>(i / 8) % lowered.size()];
      }
      differences += sameAsReference(input.name + " mutation " + std::to_string(i), bytes, limits) ? 0 : 1;
      ++read;
    }
  }
  EXPECT_EQ(differences, 0);
  std::printf("%d mutations read\n", read);
}

// Helpers reading the parts ahead change nothing of the reading: with one helper and with three,
// stretches of a few bytes to a few thousand (so that readings begin and end in other stretches,
// and the parse reads some stretches itself), over every kind of input above, limits lowered too.
TEST_P(ReaderComparison, ReadAheadReadsAsTheParseDoes) {
  std::vector<Input> inputs = seeds();
  inputs.push_back({"generated design", levelsHeavyDesign(150)});
  std::mt19937 random(11);
  const size_t originals = inputs.size();
  for (size_t i = 0; i < originals; ++i) {
    for (int m = 0; m < 40; ++m) {
      inputs.push_back({inputs[i].name + " mutation " + std::to_string(m), mutated(inputs[i].bytes, random)});
    }
  }
  for (const Input& file : suiteInputs()) {
    if (file.bytes.size() > 200) inputs.push_back(file);
  }
  // Deep nesting around an object that begins a line: read ahead on its own it is not nested too
  // deep; where it stands, the parse finds it is (or just is not).
  for (size_t depth : {size_t{993}, size_t{994}, size_t{995}}) {
    inputs.push_back({"nesting " + std::to_string(depth), "{\"levels\": [{\"a\": " + std::string(depth, '[') +
                                                              "\n{\"b\": [[[1]]]}" + std::string(depth, ']') +
                                                              "}]}"});
  }
  int differences = 0;
  int read = 0;
  for (const Input& input : inputs) {
    const ReadOutcome expected = readWithReference(input.bytes);
    for (ReadAhead ahead : {ReadAhead{1, 64}, ReadAhead{3, 97}, ReadAhead{3, 1000}, ReadAhead{2, 4096}}) {
      if (input.bytes.size() <= 2 * ahead.stretch) continue;
      ++read;
      const ReadOutcome got = readWithReader(input.bytes, Limits{}, Document::Parts::kApart, ahead);
      if (got != expected && ++differences <= 3) {
        ADD_FAILURE() << input.name << " with " << ahead.helpers << " helpers, stretches of " << ahead.stretch
                      << "\nexpected:\n"
                      << describe(expected) << "got:\n"
                      << describe(got);
      }
    }
  }
  // Lowered limits: the parse's checks apply to what the helpers read.
  for (const Limits& limits : loweredLimits(levelsHeavyDesign(150))) {
    const std::string bytes = levelsHeavyDesign(150);
    if (readWithReader(bytes, limits, Document::Parts::kApart, ReadAhead{3, 200}) !=
        readWithReference(bytes, limits)) {
      ++differences;
      ADD_FAILURE() << "limits " << limits.maxTextLength << " " << limits.maxLine;
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(read, 500);
}

// Cursors read a document kept in parts as they read it whole: every value, line and report, the
// sections entered and left from the root (their trees shared by copies), the levels read through
// their trees.
TEST_P(ReaderComparison, CursorsReadThePartsAsTheWhole) {
  const std::vector<Input> inputs = walkedInputs(7);
  int differences = 0;
  for (const Input& input : inputs) {
    const std::string whole = walkedWhole(input.bytes);
    const std::string parts = walkedInParts(input.bytes);
    if (whole != parts && ++differences <= 3) {
      ADD_FAILURE() << input.name << "\nwhole: " << whole << "\nin parts: " << parts;
    }
  }
  EXPECT_EQ(differences, 0);
}

// The parts walked as the parse tells of them, while it goes on (a section from the root read so
// far, a level from its node alone), are the parts walked from the whole tree after it: every value,
// line and report, over the seeds, the JSON test suite and their mutations (cut short inside and
// between the levels among them), without helpers and with three reading ahead.
TEST_P(ReaderComparison, ThePartsAsTheParseFindsThemAreThoseOfTheWholeTree) {
  const std::vector<Input> inputs = walkedInputs(5);
  int differences = 0;
  size_t parts = 0;
  size_t levels = 0;
  for (const Input& input : inputs) {
    for (ReadAhead ahead : {ReadAhead{}, ReadAhead{3, 97}}) {
      const FoundAndWhole read = partsAsFoundAndWhole(input.bytes, ahead);
      parts += read.parts;
      levels += read.levels;
      if (read.found != read.whole && ++differences <= 3) {
        ADD_FAILURE() << input.name << " with " << ahead.helpers << " helpers\nas found: " << read.found
                      << "\nwhole: " << read.whole;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(parts, inputs.size());
  // Levels are walked as found: the seeds and their mutations hold them (the JSON test suite's files,
  // when they lie beside the checkout, hold none, so their number is no measure).
  EXPECT_GT(levels, 100u);
}

// The elements of the root's arrays read group by group, each group in a tree of its own, are
// those of the whole tree: lines, names, values, stops at elements that are no object (counted in
// the whole array), texts with backslashes, for groups of one element and more, at the edges of
// groups and in the last, short one.
TEST_P(ReaderComparison, ArraysReadInGroupsAsTheWhole) {
  std::string items = "{\"monsters\": [],\n\"items\": [\n";
  for (int i = 0; i < 23; ++i) {
    items += cat(i == 0 ? "" : ",\n", "  {\"name\": \"item ", num(i), "\", \"id\": ", num(i),
                 i % 5 == 2 ? ", \"special_ability\": \"a\\\"b\\\\c\"" : "",
                 i % 7 == 3 ? ", \"list\": [1, [2, {\"x\": 3}], {}]" : "", "}");
    if (i == 11) items += ",\n  7";
    if (i == 17) items += ",\n  [1, 2]";
  }
  items += ",\n],\n\"levels\": [{\"id\": 1}],\n\"global\": {}}";
  std::vector<Input> inputs = seeds();
  inputs.push_back({"items of every kind", items});
  inputs.push_back({"generated design", levelsHeavyDesign(10)});
  std::mt19937 random(11);
  const size_t originals = inputs.size();
  for (size_t i = 0; i < originals; ++i) {
    for (int m = 0; m < 40; ++m) {
      inputs.push_back({inputs[i].name + " mutation " + std::to_string(m), mutated(inputs[i].bytes, random)});
    }
  }
  int differences = 0;
  size_t grouped = 0;
  for (const Input& input : inputs) {
    const std::string whole = walkedArrays(input.bytes, 0);
    for (size_t elements : {1, 2, 5, 1000}) {
      const std::string inGroups = walkedArrays(input.bytes, elements, &grouped);
      if (whole != inGroups && ++differences <= 3) {
        ADD_FAILURE() << input.name << ", groups of " << elements << "\nwhole: " << whole
                      << "\nin groups: " << inGroups;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(grouped, inputs.size());  // most arrays were read in groups
}

// The id of each level (what names its file when a stopped run lists the files it would have
// written), read from the file for a level kept apart, is the value the tree has for it: the
// first member named "id", escaped, quoted or not, after containers (with empty values in them),
// absent or itself a container.
TEST_P(ReaderComparison, ALevelsIdReadFromTheFileIsTheTreesValue) {
  std::vector<Input> inputs = seeds();
  inputs.push_back({"generated design", levelsHeavyDesign(20)});
  inputs.push_back(
      {"ids of every kind",
       "{\"levels\": [{\"id\": 7}, {\"i\\d\": \"0x1\", \"id\": 2}, {\"a\": {\"b\": ], \"c\": [[], {}]}, "
       "\"id\": \"3\\4\"}, {\"x\": 1}, {\"id\": {\"id\": 5}}, {\"id\": [6]}, {id: 8\n, id: 9},\n"
       "{\"a\": ], \"id\": 10}, {\"a\": {\"b\": ]}, \"id\" : 11}, {\"id\": [1], \"id\": 12}]}"});
  std::mt19937 random(5);
  const size_t originals = inputs.size();
  for (size_t i = 0; i < originals; ++i) {
    for (int m = 0; m < 30; ++m)
      inputs.push_back({inputs[i].name + " mutated", mutated(inputs[i].bytes, random)});
  }
  int levels = 0;
  for (const Input& input : inputs) {
    Console wholeConsole;
    Console partsConsole;
    Document whole(input.bytes, wholeConsole);
    Document parts(InputBytes(input.bytes), partsConsole, Limits{}, Document::Parts::kApart);
    try {
      whole.parse();
      parts.parse();
    } catch (const SilentAbort&) {
      continue;
    } catch (const ConversionAbort&) {
      continue;
    }
    const NodeId inWhole = whole.findMember(whole.root(), "levels");
    const NodeId inParts = parts.findMember(parts.root(), "levels");
    if (inWhole == kNoNode || whole.kind(inWhole) != Kind::kArray) continue;
    for (NodeId a = whole.first(inWhole), b = parts.first(inParts); a != kNoNode;
         a = whole.next(a), b = parts.next(b)) {
      if (!parts.apart(b)) continue;
      const NodeId id = whole.findMember(a, "id");
      EXPECT_EQ(parts.apartMemberText(b, "id"), id == kNoNode ? std::string() : std::string(whole.value(id)))
          << input.name << ", the level at line " << whole.listLine(a);
      ++levels;
    }
  }
  EXPECT_GT(levels, 50);
}

// What a reader that gets the levels wrong could break, each against the reference.
TEST_P(ReaderComparison, TheLevelsAtTheirEdges) {
  const std::string cases[] = {
      // where the levels are and which array holds them
      "{\"levels\": [{\"id\": 1}, {\"id\": 2}]}",
      "{\"levels\": 5, \"levels\": [{\"id\": 1}]}",
      "{\"levels\": [{\"id\": 1}], \"levels\": [{\"id\": 2}]}",
      "{\"levels\": {\"a\": {\"id\": 1}}}",
      "{\"lev\\els\": [{\"id\": 1}]}",
      "{\"a\": {\"levels\": [{\"id\": 1}]}, levels: [{x: 1}]}",
      "{\"levels\": [1, [{\"id\": 1}], {\"id\": 2}, \"x\", {}]}",
      "{\"levels\": []}",
      "{\"levels\": [{}, {}, {},]}",
      // texts with backslashes between the levels and after them, laid out again
      "{\"levels\": [{\"a\": \"x\\\"y\"}, \"b\\\"c\", {\"d\": e\\ f}], \"g\\h\": \"i\\\"j\", k: l\\,m}",
      // stops inside a level, between levels and after them
      "{\"a\": 1, \"levels\": [{\"id\": 1}, {\"id\": 2",
      "{\"a\": 1, \"levels\": [{\"id\": 1}, {\"id\" 2}]}",
      "{\"a\": 1, \"levels\": [{\"id\": 1}, {\"id\": \"x\n\"}]}",
      "{\"a\": 1, \"levels\": [{\"id\": 1} {\"id\": 2}]}",
      "{\"a\": 1, \"levels\": [{\"id\": 1, \"b\": 2 \"c\": 3}]}",
      "{\"a\": 1, \"levels\": [{\"id\": 1, ]}]}",
      "{\"a\": 1, \"levels\": [{\"id\": [1 2]}]}",
      "{\"a\": 1, \"levels\": [{\"id\": 1}], \"b\" 2}",
      "{\"levels\": [{\"na\\\"me\\\\\" \"va\\lue\"}]}",
      "{\"levels\": [{\"id\": 1, \"this name is longer than forty bytes, with a \\\\ in it\" x}]}",
      "{\"levels\": [{\"id\": 1, \"a\": 1, \"long unquoted\\ value with a backslash in its first forty "
      "bytes\"}]}",
      "{\"levels\": [{\"id\": 1}, {\r\n\"a\": 1}]}",
      "{\r\n\"levels\": [{\"id\": 1}]}",
      // lines and unquoted values ended by line ends, inside and around the levels
      "{\n\"levels\"\n:\n[\n{\nid\n:\n1\n}\n,\n{\"t\": \"a\\\nb\"\n}\n]\n,\nb: x\n}",
      // nothing after the root's closing brace is read
      "{\"levels\": [{\"id\": 1}]} {\"levels\": [{\"id\" 2",
  };
  for (const std::string& bytes : cases) sameAsReference(bytes, bytes);
  // Nesting as deep as the reader takes and one level more, inside a level.
  for (size_t depth : {size_t{996}, size_t{997}, size_t{998}}) {
    const std::string bytes =
        "{\"levels\": [{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}]}";
    sameAsReference("nesting " + std::to_string(depth), bytes);
  }
}

// A stop inside the levels drops the whole unfinished "levels" member, with the lists read inside it.
TEST_P(ReaderComparison, AStopInsideALevelLeavesNoLevels) {
  const std::string bytes = "{\"a\": 1,\n\"levels\": [{\"id\": 1, \"m\": [{}, {}]},\n{\"id\": 2, \"n\" 3}]}";
  const ReadOutcome read = readWithReader(bytes);
  EXPECT_EQ(read.end,
            "status 3 at line 3: parsing stopped: member name 'n' is not followed by a colon (found '3')");
  EXPECT_EQ(read.tree, "{L1 a:\"1\"@1}");
  EXPECT_EQ(readWithReference(bytes), read);
}

}  // namespace
}  // namespace morv::testing
