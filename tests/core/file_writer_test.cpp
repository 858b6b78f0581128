// The file writer over what is there (the runs of --watch): whatever the old and the new bytes and
// however the new ones come in pieces, the file ends with the new bytes exactly; it is left untouched
// (its time kept) when they are the same, and said to have changed otherwise. Made anew it is
// written as fopen's "wb" writes. Through the output sink: a file left at a stop is cut where the
// run got to, as a file made anew is left.
#include "core/file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/output.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::ScratchDir;
namespace fs = std::filesystem;

const fs::file_time_type kLongAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
constexpr size_t kBlock = FileWriter::kBlock;

// `size` bytes that differ from block to block, so that a shifted copy is no match.
std::string bytes(size_t size, char seed = 'a') {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + static_cast<char>(i % 251));
  return out;
}

std::string changedAt(std::string text, size_t at) {
  text[at] = static_cast<char>(text[at] ^ 0x55);
  return text;
}

// The new bytes cut into pieces of `piece` bytes (the last one shorter); 0: in one piece.
std::vector<std::string> piecesOf(const std::string& text, size_t piece) {
  if (piece == 0) return {text};
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size(); at += piece) out.push_back(text.substr(at, piece));
  return out;
}

TEST(FileWriterTest, OverWhatIsThereLeavesTheSameBytesUntouchedAndWritesTheRest) {
  struct Case {
    const char* what;
    std::string old;  // empty with `missing`: no file
    bool missing;
    std::string now;
    size_t piece;
    bool changed;
  };
  const std::string big = bytes(3 * kBlock + 100);
  const Case cases[] = {
      {"the same bytes", "abc\r\ndef", false, "abc\r\ndef", 0, false},
      {"the same bytes, in pieces", "abc\r\ndef", false, "abc\r\ndef", 2, false},
      {"both empty", "", false, "", 0, false},
      {"a byte in the middle differs", "abcdef", false, "abXdef", 0, true},
      {"the first byte differs", "abcdef", false, "Xbcdef", 1, true},
      {"shorter: cut at its end", "abcdef", false, "abc", 0, true},
      {"empty: cut to nothing", "abcdef", false, "", 0, true},
      {"longer: the rest added", "abc", false, "abcdef", 2, true},
      {"a file that is not there is made", "", true, "abc", 0, true},
      {"an empty file that is not there is made", "", true, "", 0, true},
      {"large, the same, in one piece", big, false, big, 0, false},
      {"large, the same, in pieces across the blocks", big, false, big, kBlock / 3 + 7, false},
      {"large, the last byte of a block differs", big, false, changedAt(big, kBlock - 1), kBlock / 3, true},
      {"large, the first byte of a block differs", big, false, changedAt(big, 2 * kBlock), 0, true},
      {"large, the last byte differs", big, false, changedAt(big, big.size() - 1), 1000, true},
      {"large, cut inside the last block", big, false, big.substr(0, 2 * kBlock + 5), 0, true},
      {"large, cut at a block's end", big, false, big.substr(0, kBlock), kBlock, true},
      {"large, longer by a block", big, false, big + bytes(kBlock, 'q'), kBlock - 1, true},
      {"large, all new", big, false, bytes(big.size(), 'z'), 0, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.file("Level001.txt");
    if (!c.missing) {
      dir.write("Level001.txt", c.old);
      fs::last_write_time(path, kLongAgo);
    }
    FileWriter writer;
    ASSERT_TRUE(writer.open(path, FileWriter::Mode::kOverSame)) << c.what;
    for (const std::string& piece : piecesOf(c.now, c.piece))
      ASSERT_TRUE(writer.write(piece.data(), piece.size())) << c.what;
    ASSERT_TRUE(writer.close()) << c.what;
    EXPECT_EQ(dir.read("Level001.txt"), c.now) << c.what;
    EXPECT_EQ(writer.changed(), c.changed) << c.what;
    EXPECT_EQ(fs::last_write_time(path) == kLongAgo, !c.changed) << c.what;
  }
}

TEST(FileWriterTest, MadeAnewItIsTruncatedAndWrittenWhole) {
  ScratchDir dir;
  dir.write("Level001.txt", "abcdef");
  fs::last_write_time(dir.file("Level001.txt"), kLongAgo);
  FileWriter writer;
  ASSERT_TRUE(writer.open(dir.file("Level001.txt"), FileWriter::Mode::kAnew));
  ASSERT_TRUE(writer.write("abc", 3));
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(dir.read("Level001.txt"), "abc");
  EXPECT_TRUE(writer.changed());
  EXPECT_NE(fs::last_write_time(dir.file("Level001.txt")), kLongAgo);
}

TEST(FileWriterTest, OneThatCannotBeCreatedGivesFalseInEitherMode) {
  ScratchDir dir;
  fs::create_directory(dir.file("Level001.txt"));
  for (FileWriter::Mode mode : {FileWriter::Mode::kAnew, FileWriter::Mode::kOverSame}) {
    FileWriter writer;
    errno = 0;
    EXPECT_FALSE(writer.open(dir.file("Level001.txt"), mode));
    EXPECT_EQ(errno, EISDIR);
  }
}

// A stop leaves the file a run was writing as far as the run got: over a file that held more (or
// other) bytes, it is cut there, as a file made anew would be; one whose bytes so far were the same
// as its start and that held no more is left untouched.
TEST(FileWriterTest, AFileLeftAtAStopEndsWhereTheRunGotTo) {
  struct Case {
    const char* what;
    std::string old;
    bool changed;
  };
  const std::string written = "{\"level\": 1, \"map\": [";
  const Case cases[] = {
      {"the file of the last run, which went further", written + "1, 2, 3]}", true},
      {"a file of other bytes", "[]", true},
      {"the file of a run that stopped there too", written, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("Level001.txt", c.old);
    fs::last_write_time(dir.file("Level001.txt"), kLongAgo);
    OutputFile record{"Level001.txt"};
    {
      OutputSink sink;
      ASSERT_TRUE(sink.open(dir.file("Level001.txt"), &record, nullptr, FileWriter::Mode::kOverSame));
      sink.write(written);
      // Destroyed without close(), as by a stop.
    }
    EXPECT_EQ(dir.read("Level001.txt"), written) << c.what;
    EXPECT_EQ(record.state, OutputFile::State::kWriting) << c.what;
    EXPECT_EQ(record.unchanged, !c.changed) << c.what;
    EXPECT_EQ(fs::last_write_time(dir.file("Level001.txt")) == kLongAgo, !c.changed) << c.what;
  }
}

// A sink closed over a file of the same bytes marks its record unchanged; text mode compares the
// bytes it writes, with their CR LF.
TEST(FileWriterTest, ASinkClosedOverTheSameBytesMarksItsFileUnchanged) {
  ScratchDir dir;
  dir.write("items.txt", "Sword\r\nAxe\r\n");
  for (const auto& [text, unchanged] :
       {std::pair<std::string, bool>{"Sword\nAxe\n", true}, {"Sword\nBow\n", false}}) {
    OutputFile record{"items.txt"};
    OutputSink sink(OutputSink::Mode::kText);
    ASSERT_TRUE(sink.open(dir.file("items.txt"), &record, nullptr, FileWriter::Mode::kOverSame));
    sink.write(text);
    sink.close();
    EXPECT_EQ(record.state, OutputFile::State::kComplete) << text;
    EXPECT_EQ(record.unchanged, unchanged) << text;
  }
  EXPECT_EQ(dir.read("items.txt"), "Sword\r\nBow\r\n");
}

}  // namespace
}  // namespace morv
