// Fuzz target: the reader alone. The bytes are read by today's reference reader and by the reader,
// with the parts kept apart and in the tree, and everything the two show must be the same (the
// tree, how the parse ended, the console output), the parts apart read with every variant of the
// byte scans the machine runs too; then every node is visited through cursors
// (members looked up by name and read with every getter, containers entered and left, array
// elements stepped through) in the document read whole and in the one read in parts, and the two
// walks must be the same. The reading in parts on one thread is then the measure of the others:
// read ahead by a task runner with one worker and with three, in stretches small enough that the
// input spans several, and read with the array sections in groups of one and of three elements, each
// group's tree built on its own; their status, error line, lost section, tree (as tree_dump.h
// writes it, the groups' elements from their own trees) and console output must be the same. A
// difference ends the run. Built with libFuzzer by scripts/fuzz.sh; replayed over a corpus by
// replay_main.cpp in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "core/task_runner.h"
#include "json/document.h"
#include "json/scan_blocks.h"
#include "support/reader_comparison.h"

namespace {

using morv::cat;
using morv::num;
using morv::json::Document;
using morv::json::NodeId;

// How the reading in parts is done: by one thread, or read ahead by so many workers in stretches of
// so many bytes; the array sections in groups of so many elements (0: none).
struct Way {
  unsigned workers = 0;
  size_t stretch = 0;
  size_t groupElements = 0;
};

// The elements of each array member of the root (the first of each name), written from the trees a
// cursor reads them in: the groups' trees where the section comes in groups, else the section's.
std::string arrayElements(const Document& doc) {
  std::string out;
  std::set<std::string, std::less<>> seen;
  morv::json::Cursor root(doc, nullptr);
  for (NodeId m = doc.first(doc.root()); m != morv::json::kNoNode; m = doc.next(m)) {
    const std::string name(doc.name(m));
    // A cursor enters the first member of a name: the arrays walked are those that come first.
    if (!seen.insert(name).second || doc.kind(m) != morv::json::Kind::kArray) continue;
    out += cat("\n", name, ":");
    morv::json::Cursor array = root.copy();
    auto write = [&](const morv::json::Cursor& at) {
      const morv::json::Tree& tree = at.document();
      for (NodeId e = tree.first(at.container()); e != morv::json::kNoNode; e = tree.next(e))
        out += " " + morv::json::dumpNode(tree, e, true);
    };
    array.enterArrayInGroups(name);
    if (array.groupCount() == 0) {
      write(array);
    } else {
      for (size_t g = 0; g < array.groupCount(); ++g) {
        morv::json::GroupTree group(array, g);
        write(group.cursor());
      }
    }
  }
  return out;
}

// Everything a reading in parts shows: how it ended, the section it lost, the tree, the arrays'
// elements and the console output.
std::string readInParts(const std::string& bytes, Way way) {
  morv::Console console;
  morv::TaskRunner runner(static_cast<int>(way.workers));
  Document doc(morv::InputBytes(bytes), console, morv::json::Limits{}, Document::Parts::kApart);
  doc.readAhead(&runner, way.stretch);
  doc.groupElements(way.groupElements);
  std::string out;
  try {
    try {
      const int32_t status = doc.parse();
      out = cat("status ", num(status), " at line ", num(doc.errorLine()), " (fault at ",
                num(doc.faultLine()), "): ", doc.stopDescription());
    } catch (const morv::SilentAbort& stop) {
      out = cat("structural stop at line ", num(stop.line), ": ", stop.text, " (status ", num(doc.status()),
                ", line ", num(doc.errorLine()), ")");
    }
    if (const auto& lost = doc.lost()) {
      out += cat("\nlost \"", lost->section, "\" at line ", num(lost->line), lost->levels ? ", levels" : "");
      for (const std::string& id : lost->levelIds) out += " " + id;
    }
    out += "\n" + morv::json::dumpTree(doc) + arrayElements(doc);
  } catch (const morv::ConversionAbort& stop) {
    out = cat("run stopped at line ", num(stop.line), ": ", stop.message);
  }
  doc.release();
  return out + "\nconsole: " + console.capturedOut() + console.capturedErr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const morv::testing::ReadOutcome expected = morv::testing::readWithReference(bytes);
  for (Document::Parts parts : {Document::Parts::kApart, Document::Parts::kInTree}) {
    const morv::testing::ReadOutcome got = morv::testing::readWithReader(bytes, {}, parts);
    if (got != expected) {
      std::fprintf(stderr, "the reader differs from the reference%s\nexpected:\n%sgot:\n%s",
                   parts == Document::Parts::kApart ? " with the parts apart" : "",
                   morv::testing::describe(expected).c_str(), morv::testing::describe(got).c_str());
      std::abort();
    }
  }
  // Every variant of the byte scans reads as the one in use does.
  const morv::json::scan::Variant inUse = morv::json::scan::inUse().variant;
  for (morv::json::scan::Variant variant : morv::json::scan::variantsHere()) {
    if (variant == inUse) continue;
    morv::json::scan::use(variant);
    const morv::testing::ReadOutcome got = morv::testing::readWithReader(bytes, {}, Document::Parts::kApart);
    morv::json::scan::use(inUse);
    if (got != expected) {
      std::fprintf(stderr, "the reader with the %s scans differs from the reference\nexpected:\n%sgot:\n%s",
                   std::string(morv::json::scan::nameOf(variant)).c_str(),
                   morv::testing::describe(expected).c_str(), morv::testing::describe(got).c_str());
      std::abort();
    }
  }

  // Cursors read the document kept in parts as they read it whole.
  const std::string whole = morv::testing::walkedWhole(bytes);
  const std::string parts = morv::testing::walkedInParts(bytes);
  if (whole != parts) {
    std::fprintf(stderr, "cursors read the parts otherwise than the whole\nwhole: %s\nin parts: %s\n",
                 whole.c_str(), parts.c_str());
    std::abort();
  }

  // The read-ahead and the groups read as one thread does, whole.
  const std::string oneThread = readInParts(bytes, Way{});
  const size_t stretch = std::max<size_t>(8, size / 6);
  for (const Way way : {Way{1, stretch, 0}, Way{3, stretch, 0}, Way{0, 0, 1}, Way{3, stretch, 3}}) {
    const std::string got = readInParts(bytes, way);
    if (got != oneThread) {
      std::fprintf(stderr,
                   "the reading with %u workers in stretches of %zu bytes, groups of %zu elements, differs "
                   "from one thread's\none thread: %s\ngot: %s\n",
                   way.workers, way.stretch, way.groupElements, oneThread.c_str(), got.c_str());
      std::abort();
    }
  }
  return 0;
}
