#include "json/writer.h"

#include <gtest/gtest.h>

namespace morv::json {
namespace {

TEST(WriterTest, Builds) {
  OutputSink sink;
  Writer w(sink);
  w.openObject();
  w.closeObject();
  EXPECT_EQ(sink.contents(), "{}");
}

}  // namespace
}  // namespace morv::json
