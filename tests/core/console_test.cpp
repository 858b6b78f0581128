// The console on a stream of its own: with line flushing, what reaches the stream after each text.
#include "core/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morv {
namespace {

// The bytes that have reached the file under `stream`, not those still in the stream's buffer.
std::string written(std::FILE* stream) {
  std::string bytes(1 << 12, '\0');
  const ssize_t got = pread(fileno(stream), bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

// A text that holds a line end is flushed with what came before it on the line; the texts without
// one (the progress dots, a prompt) wait in the buffer; without line flushing everything waits.
TEST(Console, OutputFlushedByLineReachesTheStreamAtEachLineEnd) {
  struct Step {
    const char* text;
    const char* flushedByLine;  // what the stream holds after the text, with line flushing
  };
  const Step steps[] = {
      {"I am ConvertMORV version 1.0007\n", "I am ConvertMORV version 1.0007\n"},
      {"Reading MORV file.....", "I am ConvertMORV version 1.0007\n"},
      {"1000 lines\n", "I am ConvertMORV version 1.0007\nReading MORV file.....1000 lines\n"},
      {".", "I am ConvertMORV version 1.0007\nReading MORV file.....1000 lines\n"},
      {".", "I am ConvertMORV version 1.0007\nReading MORV file.....1000 lines\n"},
      {"\nAll Done.  Press Enter -->",
       "I am ConvertMORV version 1.0007\nReading MORV file.....1000 lines\n..\nAll Done.  Press Enter -->"},
  };
  for (bool byLine : {true, false}) {
    SCOPED_TRACE(byLine);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::vector<char> buffer(1 << 16);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    {
      Console console(out, nullptr, nullptr, false);
      console.setOutLineFlushed(byLine);
      for (const Step& step : steps) {
        console.out(step.text);
        EXPECT_EQ(written(out), byLine ? step.flushedByLine : "") << step.text;
      }
    }
    // The console's end flushes the rest.
    EXPECT_EQ(
        written(out),
        "I am ConvertMORV version 1.0007\nReading MORV file.....1000 lines\n..\nAll Done.  Press Enter -->");
    std::fclose(out);
  }
}

}  // namespace
}  // namespace morv
