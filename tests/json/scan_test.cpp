// The scans of every variant this machine runs against the plain loop: from every offset of the
// fuzz seeds, the art-map seeds and the public JSON test suite; with each byte that stops a scan at
// every offset of a 64-byte block and across its end, the input ending at it, before it and after
// it; and over random texts of every escape. Each input lies in a buffer of exactly its size, so that
// a read past its end is caught by the sanitizer build. Compared: where each scan stops (the
// variant's loops and the inlined scanners of scan.h with the variant in use), the line ends it
// counts, and the whole reading of a quoted and an unquoted text (its end, its length, how it
// ended, the bytes laid out, the line ends told).
#include "json/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace morv::json::scan {
namespace {

namespace fs = std::filesystem;

// The bytes of an input in a buffer of exactly their size.
class Exact {
 public:
  explicit Exact(const std::string& bytes)
      : size_(bytes.size()), data_(new char[std::max<size_t>(size_, 1)]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

// A text's reading, with the bytes laid out and the line ends told.
struct Text {
  Scanned scanned;
  std::string side;
  int lineEnds = 0;
  bool operator==(const Text& other) const {
    return scanned.end == other.scanned.end && scanned.length == other.scanned.length &&
           scanned.how == other.scanned.how && scanned.inFile == other.scanned.inFile &&
           scanned.lineEnded == other.scanned.lineEnded && side == other.side && lineEnds == other.lineEnds;
  }
};

// What every scan gives from `i`.
struct Found {
  size_t loopQuoted, loopUnquoted, loopSpace, quoted, unquoted, space;
  uint64_t loopLines, lines;
  Text quotedText, unquotedText;
  bool operator==(const Found&) const = default;
};

Text textAt(const char* data, size_t i, size_t size, bool quoted) {
  Text text;
  const auto lineEnd = [&] { ++text.lineEnds; };
  text.scanned = quoted ? quotedText(data, i, size, &text.side, lineEnd)
                        : unquotedText(data, i, size, &text.side, lineEnd);
  return text;
}

Found foundAt(const Scanners& scanners, const char* data, size_t i, size_t size) {
  Found found{};
  found.loopQuoted = scanners.quotedStop(data, i, size);
  found.loopUnquoted = scanners.unquotedEnd(data, i, size);
  found.loopSpace = scanners.spaceEnd(data, i, size, found.loopLines);
  use(scanners.variant);
  found.quoted = quotedStop(data, i, size);
  found.unquoted = unquotedEnd(data, i, size);
  found.space = spaceEnd(data, i, size, found.lines);
  found.quotedText = textAt(data, i, size, true);
  found.unquotedText = textAt(data, i, size, false);
  return found;
}

std::string shown(const std::string& bytes, size_t i, size_t size) {
  std::string out;
  for (size_t k = i; k < size && k < i + 80; ++k) {
    const unsigned char c = static_cast<unsigned char>(bytes[k]);
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return out;
}

// Every variant against the plain loop from offset `i` of the first `size` bytes of an input; false
// (and a failure that says where) at a difference.
class Comparison {
 public:
  Comparison() : variants_(variantsHere()) {}
  ~Comparison() { use(variantsHere().back()); }

  bool same(const std::string& name, const Exact& input, size_t i, size_t size) {
    const Found plain = foundAt(scannersOf(Variant::kPlain), input.data(), i, size);
    for (Variant variant : variants_) {
      if (variant == Variant::kPlain) continue;
      ++compared_;
      if (foundAt(scannersOf(variant), input.data(), i, size) == plain) continue;
      ADD_FAILURE() << nameOf(variant) << " differs from the plain loop on " << name << " from " << i
                    << " of " << size
                    << " bytes: " << shown(std::string(input.data(), input.size()), i, size);
      return false;
    }
    return true;
  }
  // From every offset of the whole input, each scan over the next kWindow bytes at most (the last
  // ones to the input's end), so that a long input of no stop is not read to its end from each.
  bool sameEverywhere(const std::string& name, const std::string& bytes) {
    constexpr size_t kWindow = 600;
    const Exact input(bytes);
    for (size_t i = 0; i <= bytes.size(); ++i) {
      if (!same(name, input, i, std::min(bytes.size(), i + kWindow))) return false;
    }
    return true;
  }
  size_t compared() const { return compared_; }

 private:
  std::vector<Variant> variants_;
  size_t compared_ = 0;
};

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ScanVariants, TheMachineRunsTheWidestItHas) {
  const std::vector<Variant> here = variantsHere();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(here.front(), Variant::kPlain);
#if defined(__x86_64__) || defined(_M_X64)
  ASSERT_GE(here.size(), 2u);
  EXPECT_EQ(here[1], Variant::kSse2);
#if defined(__GNUC__) || defined(__clang__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  EXPECT_EQ(std::count(here.begin(), here.end(), Variant::kAvx2), avx2 ? 1 : 0);
#endif
#endif
  // Chosen at start, and what a test picks is used until it picks another.
  EXPECT_EQ(inUse().variant, here.back());
  use(Variant::kPlain);
  EXPECT_EQ(inUse().variant, Variant::kPlain);
  EXPECT_FALSE(inUse().blocks);
  use(here.back());
  EXPECT_EQ(inUse().variant, here.back());
}

TEST(ScanVariants, TheSeedsAndTheJsonTestSuiteFromEveryOffset) {
  std::vector<fs::path> files = filesIn(fs::path(MORV_SOURCE_DIR) / "fuzz/corpus");
  for (const fs::path& file : filesIn(fs::path(MORV_SOURCE_DIR) / "fuzz/artmap-corpus"))
    files.push_back(file);
  const size_t seeds = files.size();
  for (const fs::path& file : filesIn(fs::path(MORV_SHARED_DIR) / "corpora/jsontestsuite")) {
    if (file.extension() == ".json") files.push_back(file);
  }
  ASSERT_GT(seeds, 5u);
  Comparison comparison;
  for (const fs::path& file : files) {
    if (!comparison.sameEverywhere(file.filename().string(), testing::readFile(file.string()))) break;
  }
  std::printf("%zu files (%zu seeds), %zu readings compared\n", files.size(), seeds, comparison.compared());
}

// Each byte that stops a scan (and, among blanks, one that ends the white space) at every offset of
// a 64-byte block and of the block after it; the scans begin at every offset of the first block,
// and the input ends right at the byte, right after it, in the block after, or at the end.
TEST(ScanVariants, EveryStopAtEveryOffsetOfABlockAndAcrossItsEnd) {
  constexpr size_t kLength = 140;
  std::mt19937 random(27);
  // Bytes no scan stops at, the high ones and NUL among them.
  std::string ordinary;
  for (int c = 0; c < 256; ++c) {
    if (!kUnquotedEnds[static_cast<unsigned char>(c)] && c != '"') ordinary += static_cast<char>(c);
  }
  const std::string stops = "\"\\\n \t,:]}";
  Comparison comparison;
  for (const bool amongBlanks : {false, true}) {
    for (const char stop : amongBlanks ? std::string("x\n,\"") : stops) {
      for (size_t at = 0; at < kLength - 4; ++at) {
        std::string bytes(kLength, ' ');
        for (char& c : bytes) {
          c = amongBlanks ? " \t\n "[random() % 4] : ordinary[random() % ordinary.size()];
        }
        bytes[at] = stop;
        const std::string name = std::string(amongBlanks ? "blanks" : "text") + " with byte " +
                                 std::to_string(static_cast<int>(stop)) + " at " + std::to_string(at);
        for (const size_t size :
             {at, at + 1, std::min(kLength, at + 17), std::min(kLength, at + 40), kLength}) {
          const Exact input(bytes.substr(0, size));
          for (size_t start = 0; start < 64 && start <= size; ++start) {
            if (!comparison.same(name, input, start, size)) return;
          }
        }
      }
    }
  }
  std::printf("%zu readings compared\n", comparison.compared());
}

// Random texts of every escape: backslashes before every kind of byte (a line end, a quote, another
// backslash, a blank, the end of the input), quotes, line ends and the bytes that end an unquoted
// text, in runs of ordinary bytes of every length around the blocks' sizes.
TEST(ScanVariants, RandomTextsOfEveryEscape) {
  std::mt19937 random(72);
  const std::string special = "\"\\\n \t,:]}";
  Comparison comparison;
  for (int n = 0; n < 1500; ++n) {
    std::string bytes;
    const size_t length = random() % 200;
    while (bytes.size() < length) {
      const unsigned kind = random() % 6;
      if (kind == 0) {
        bytes += '\\';
        bytes += "\"\\\n x,]"[random() % 7];
      } else if (kind == 1) {
        bytes += special[random() % special.size()];
      } else {
        const size_t run = random() % 40;
        for (size_t k = 0; k < run; ++k)
          bytes += static_cast<char>("abcXYZ019_-.{[\x01\xC3\xFF"[random() % 17]);
      }
    }
    if (random() % 4 == 0) bytes += '\\';  // a backslash that the input ends after
    if (!comparison.sameEverywhere("random text " + std::to_string(n), bytes)) break;
  }
  std::printf("%zu readings compared\n", comparison.compared());
}

}  // namespace
}  // namespace morv::json::scan
