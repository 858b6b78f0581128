// Looking at text eight bytes at a time: the word tricks that the reader's plain scans, its name
// compares and the text output's search for line ends share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace morv::words {

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighs = 0x8080808080808080ull;

// The eight bytes at `p` as one word, wherever they lie.
inline uint64_t load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The four bytes at `p` as one word.
inline uint32_t load4(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Whether the `n` bytes at `a` and at `b` are the same. Up to 16 bytes, as two words that may
// overlap (none read outside the `n` bytes), without a call; longer ones by memcmp.
inline bool sameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (n > 16) return load(a) == load(b) && std::memcmp(a + 8, b + 8, n - 8) == 0;
    return load(a) == load(b) && load(a + n - 8) == load(b + n - 8);
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether the texts are the same: what == gives, without a library call for the short texts
// that names and table entries are.
inline bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// A word with the high bit of every byte set where that byte equals `c`. Only the lowest flag is
// exact (a borrow can flag a byte above a true match), which is the one that matters.
inline uint64_t bytesEqual(uint64_t word, char c) {
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & kHighs;
}

// The index of the first byte flagged in a mask from bytesEqual: its lowest set bit on the
// little-endian machines this runs on, a walk over the bytes elsewhere.
inline size_t firstFlagged(uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(mask)) / 8;
  } else {
    size_t i = 0;
    while ((mask >> (56 - 8 * i) & 0x80) == 0) ++i;
    return i;
  }
}

}  // namespace morv::words
