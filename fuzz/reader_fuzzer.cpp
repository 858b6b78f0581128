// Fuzz target: the reader alone. The bytes are read by today's reference reader and by the reader,
// with the parts kept apart and in the tree, and everything the two show must be the same (the
// tree, how the parse ended, the console output); then every node is visited through cursors
// (members looked up by name and read with every getter, containers entered and left, array
// elements stepped through) in the document read whole and in the one read in parts, and the two
// walks must be the same. A difference ends the run. Built with libFuzzer by scripts/fuzz.sh;
// replayed over a corpus by replay_main.cpp in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "json/document.h"
#include "support/reader_comparison.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const morv::testing::ReadOutcome expected = morv::testing::readWithReference(bytes);
  using morv::json::Document;
  for (Document::Parts parts : {Document::Parts::kApart, Document::Parts::kInTree}) {
    const morv::testing::ReadOutcome got = morv::testing::readWithReader(bytes, {}, parts);
    if (got != expected) {
      std::fprintf(stderr, "the reader differs from the reference%s\nexpected:\n%sgot:\n%s",
                   parts == Document::Parts::kApart ? " with the parts apart" : "",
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
  return 0;
}
