// The output sink. Text mode turns every line end into CR LF wherever it lies: in short pieces
// (looked over a word at a time), in long ones, in single bytes, and across the blocks the sink
// hands to its file. Binary mode keeps every byte. A file that does not take its bytes stops the run.
#include "core/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/abort.h"
#include "support/test_files.h"

namespace morv {
namespace {

using namespace std::string_literals;
using morv::testing::ScratchDir;

// The size at which the sink hands its buffer to the file.
constexpr size_t kFlushSize = size_t{1} << 20;

// What text mode must make of `text`: each line end as CR LF, every other byte as it is.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\r\n" : std::string(1, c);
  return out;
}

// Where two long texts first differ, for a failure that does not print megabytes.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const size_t common = std::min(actual.size(), expected.size());
  const size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + static_cast<ptrdiff_t>(common), expected.begin()).first -
      actual.begin());
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", the first difference at byte " << at;
}

std::string written(OutputSink::Mode mode, const std::vector<std::string>& pieces) {
  OutputSink sink(mode);
  for (const std::string& piece : pieces) sink.write(piece);
  return sink.take();
}

TEST(OutputSinkTest, TextModeTurnsEveryLineEndIntoCrLf) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string bytes;
  };
  const std::string x63(63, 'x');
  const std::string x64(64, 'x');
  const Case cases[] = {
      {"no line end", {"abc"}, "abc"},
      {"a line end alone", {"\n"}, "\r\n"},
      {"line ends first and last", {"\nab\n"}, "\r\nab\r\n"},
      {"line ends in a row", {"a\n\n\nb"}, "a\r\n\r\n\r\nb"},
      {"a carriage return of its own is kept", {"a\r\nb\r"}, "a\r\r\nb\r"},
      {"empty pieces", {"", "a", "", "\n", ""}, "a\r\n"},
      {"the last byte of the first word", {"1234567\n"}, "1234567\r\n"},
      {"the first byte of the second word", {"12345678\n"}, "12345678\r\n"},
      {"the last byte of a short piece", {x63 + "\n"}, x63 + "\r\n"},
      {"the last byte of a long piece", {x64 + "\n"}, x64 + "\r\n"},
      {"a long piece without a line end", {x64 + x64}, x64 + x64},
      {"a long piece with line ends",
       {x64 + "\n" + x64 + "\n\n" + x63},
       x64 + "\r\n" + x64 + "\r\n\r\n" + x63},
      {"NUL bytes", {"a\0\nb\0"s}, "a\0\r\nb\0"s},
      {"bytes next to a line end's", {"\x0B\x09\x8A\xFF\n\xFF"}, "\x0B\x09\x8A\xFF\r\n\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(OutputSink::Mode::kText, c.pieces), c.bytes) << c.what;
    std::string joined;
    for (const std::string& piece : c.pieces) joined += piece;
    EXPECT_EQ(written(OutputSink::Mode::kBinary, c.pieces), joined) << c.what << ", binary";
  }
}

// Pieces of every length up to two long ones, with a line end at each place in turn and with two
// line ends side by side there.
TEST(OutputSinkTest, ALineEndIsFoundAtEveryPlaceOfShortAndLongPieces) {
  for (size_t length = 1; length <= 130; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (const std::string& ends : {"\n"s, "\n\n"s}) {
        std::string piece(length, 'y');
        piece.replace(at, 1, ends);
        ASSERT_EQ(written(OutputSink::Mode::kText, {"w", piece, "z"}), "w" + withCrLf(piece) + "z")
            << length << " bytes, a line end at " << at;
      }
    }
  }
}

TEST(OutputSinkTest, PutWritesOneByteAndTurnsALineEndIntoCrLf) {
  OutputSink text(OutputSink::Mode::kText);
  OutputSink binary(OutputSink::Mode::kBinary);
  for (OutputSink* sink : {&text, &binary}) {
    sink->put('a');
    sink->put('\n');
    sink->write("b\n");
    sink->put('\r');
    sink->put('\0');
  }
  EXPECT_EQ(text.take(), "a\r\nb\r\n\r\0"s);
  EXPECT_EQ(binary.take(), "a\nb\n\r\0"s);
}

TEST(OutputSinkTest, WriteBlockWritesWhatWriteWould) {
  struct Case {
    const char* what;
    OutputSink::Mode mode;
    std::string before;  // written first
    std::string block;
    std::string bytes;
  };
  const Case cases[] = {
      {"binary, nothing waiting", OutputSink::Mode::kBinary, "", "a\nb", "a\nb"},
      {"binary, after other bytes", OutputSink::Mode::kBinary, "x\n", "a\nb", "x\na\nb"},
      {"binary, an empty block", OutputSink::Mode::kBinary, "x", "", "x"},
      {"text, nothing waiting", OutputSink::Mode::kText, "", "a\nb\n", "a\r\nb\r\n"},
      {"text, after other bytes", OutputSink::Mode::kText, "x\n", "a\nb", "x\r\na\r\nb"},
  };
  for (const Case& c : cases) {
    OutputSink sink(c.mode);
    sink.write(c.before);
    sink.writeBlock(std::string(c.block));
    sink.write("!");
    EXPECT_EQ(sink.take(), c.bytes + "!") << c.what;
  }
}

// The file gets every byte in order however the pieces fall across the blocks handed to it: a CR LF
// pair on either side of a block's end, a run of short pieces and single bytes across several ends,
// blocks larger than the buffer taken whole or behind bytes that wait.
TEST(OutputSinkTest, PiecesAcrossTheFlushSizeReachTheFileWhole) {
  for (OutputSink::Mode mode : {OutputSink::Mode::kText, OutputSink::Mode::kBinary}) {
    const bool text = mode == OutputSink::Mode::kText;
    SCOPED_TRACE(text ? "text" : "binary");
    ScratchDir dir;
    OutputSink sink(mode);
    ASSERT_TRUE(sink.open(dir.file("out.txt")));
    std::string expected;
    auto write = [&](const std::string& piece) {
      sink.write(piece);
      expected += text ? withCrLf(piece) : piece;
    };
    // The line end's CR the last byte of the first block, its LF the first of the next.
    write(std::string(kFlushSize - 1, 'a'));
    write("\nb");
    // Pieces of lengths around the word size and the short piece's limit, each with a line end.
    const size_t lengths[] = {1, 7, 8, 9, 63, 64, 65, 1000, 4097};
    for (size_t k = 0; expected.size() < 3 * kFlushSize; ++k) {
      std::string piece(lengths[k % std::size(lengths)], static_cast<char>('c' + k % 20));
      piece[k % piece.size()] = '\n';
      write(piece);
    }
    // Single bytes across the next block's end.
    while (expected.size() < 4 * kFlushSize + 10) {
      const char c = expected.size() % 3 == 0 ? '\n' : 'p';
      sink.put(c);
      expected += text && c == '\n' ? "\r\n" : std::string(1, c);
    }
    // Blocks of more than a buffer's size, behind bytes that wait and then with nothing waiting.
    std::string block(2 * kFlushSize + 5, 'q');
    for (size_t i = 0; i < block.size(); i += 777) block[i] = '\n';
    sink.writeBlock(std::string(block));
    expected += text ? withCrLf(block) : block;
    sink.writeBlock(std::string(block));
    expected += text ? withCrLf(block) : block;
    write("end\n");
    sink.close();
    EXPECT_TRUE(sameBytes(dir.read("out.txt"), expected));
  }
}

// Text laid out with CR LF line ends elsewhere reaches the file as write() of it with LF line ends
// does, in pieces across the flush size, with line ends on either side of a block's end and a last
// piece without one; and a sink without a file keeps it.
TEST(OutputSinkTest, WriteConvertedWritesWhatWriteWould) {
  std::vector<std::string> pieces = {"header\n", std::string(kFlushSize - 2, 'a') + "\n"};
  for (size_t k = 0; k < 40; ++k) {
    std::string piece(k * 97 + 1 + kFlushSize / 7, static_cast<char>('c' + k % 20));
    for (size_t i = k % 13; i < piece.size(); i += 61 + k) piece[i] = '\n';
    pieces.push_back(std::move(piece));
  }
  pieces.push_back("\n\nno line end");
  ScratchDir dir;
  OutputSink byWrite(OutputSink::Mode::kText);
  OutputSink converted(OutputSink::Mode::kText);
  OutputSink kept(OutputSink::Mode::kText);
  ASSERT_TRUE(byWrite.open(dir.file("write.txt")));
  ASSERT_TRUE(converted.open(dir.file("converted.txt")));
  std::string expected;
  for (const std::string& piece : pieces) {
    byWrite.write(piece);
    converted.writeConverted(withCrLf(piece));
    kept.writeConverted(withCrLf(piece));
    expected += withCrLf(piece);
  }
  byWrite.close();
  converted.close();
  EXPECT_TRUE(sameBytes(dir.read("write.txt"), expected));
  EXPECT_TRUE(sameBytes(dir.read("converted.txt"), expected));
  EXPECT_TRUE(sameBytes(kept.take(), expected));
}

TEST(OutputSinkTest, AFileThatDoesNotTakeItsBytesStopsTheRun) {
  struct Case {
    const char* what;
    void (*write)(OutputSink& sink);
  };
  const Case cases[] = {
      {"on close", [](OutputSink& sink) { sink.write("a few bytes\n"); }},
      {"when the buffer is full", [](OutputSink& sink) { sink.write(std::string(kFlushSize + 1, 'a')); }},
      {"a block", [](OutputSink& sink) { sink.writeBlock(std::string(kFlushSize, 'b')); }},
  };
  for (const Case& c : cases) {
    OutputSink sink(OutputSink::Mode::kText);
    ASSERT_TRUE(sink.open("/dev/full"));
    try {
      c.write(sink);
      sink.close();
      ADD_FAILURE() << c.what << ": the run went on";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Cannot write output file 'full'") << c.what;
    }
  }
}

TEST(OutputSinkTest, AFileThatCannotBeCreatedIsRefused) {
  ScratchDir dir;
  OutputSink sink(OutputSink::Mode::kText);
  EXPECT_FALSE(sink.open(dir.file("no such folder/out.txt")));
  EXPECT_FALSE(sink.open(dir.path()));
  // Without a file the sink keeps what it is given.
  sink.write("a\n");
  EXPECT_EQ(sink.contents(), "a\r\n");
}

}  // namespace
}  // namespace morv
