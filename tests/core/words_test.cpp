#include "core/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace morv::words {
namespace {

// The compare of two names by words that may overlap: every length from none to past two words,
// the two the same, and differing in each one byte (the first, the last, those only one of the
// overlapping words holds), each lying at the end of its buffer so that a read past it would show
// under the sanitizers.
TEST(Words, SameBytesComparesEveryByteAndNoneOutside) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";
  // `n` bytes in a buffer of exactly their size, the byte at `flipped` (if any) changed.
  auto exact = [&](size_t n, size_t flipped) {
    std::unique_ptr<char[]> bytes(new char[n == 0 ? 1 : n]);
    std::copy(letters.begin(), letters.begin() + static_cast<ptrdiff_t>(n), bytes.get());
    if (flipped < n) bytes[flipped] = static_cast<char>(bytes[flipped] ^ 0x20);
    return bytes;
  };
  for (size_t n = 0; n <= 40; ++n) {
    const auto text = exact(n, n);
    EXPECT_TRUE(sameBytes(text.get(), exact(n, n).get(), n)) << n;
    for (size_t k = 0; k < n; ++k) {
      const auto other = exact(n, k);
      EXPECT_FALSE(sameBytes(text.get(), other.get(), n)) << n << " differing at " << k;
      EXPECT_FALSE(sameBytes(other.get(), text.get(), n)) << n << " differing at " << k;
    }
  }
}

}  // namespace
}  // namespace morv::words
