// The byte scans under the scanners of scan.h, in variants: a plain loop that every machine runs,
// and loops over blocks of 16 or 32 bytes with the machine's vector instructions (SSE2 on every
// x86-64, AVX2 where the processor has it, WebAssembly SIMD where the build has it). Every variant
// gives the same position as the plain loop on every input, and none reads a byte at or past
// `size`: a block is loaded only where it lies wholly before `size`, and the bytes after the last
// whole block are read by the plain loop.
//
// One variant is in use for the whole run: the widest this machine runs, chosen when the program
// starts, before any thread (inUse()). Tests pick another with use() to read with each.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/words.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define MORV_SCAN_SSE2 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define MORV_SCAN_WASM 1
#endif

// The steps of the hot loops are small functions that the compiler is told to inline.
#if defined(__GNUC__) || defined(__clang__)
#define MORV_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MORV_ALWAYS_INLINE
#endif

namespace morv::json::scan {

// The bytes that end an unquoted text, the backslash among them (it does not end it, but the text
// goes on as one with a backslash).
inline constexpr std::array<bool, 256> kUnquotedEnds = [] {
  std::array<bool, 256> ends{};
  for (unsigned char c : std::string_view(" \t\n,:]}\\")) ends[c] = true;
  return ends;
}();

namespace plain {

// The position of the first '"', '\\' or line end from `i`, or `size`: eight bytes at a time.
inline size_t quotedStop(const char* data, size_t i, size_t size) {
  while (i + 8 <= size) {
    const uint64_t word = words::load(data + i);
    const uint64_t mask =
        words::bytesEqual(word, '"') | words::bytesEqual(word, '\\') | words::bytesEqual(word, '\n');
    if (mask != 0) return i + words::firstFlagged(mask);
    i += 8;
  }
  while (i < size && data[i] != '"' && data[i] != '\\' && data[i] != '\n') ++i;
  return i;
}

// The position of the first byte from `i` that ends an unquoted text (or a backslash), or `size`.
inline size_t unquotedEnd(const char* data, size_t i, size_t size) {
  while (i < size && !kUnquotedEnds[static_cast<unsigned char>(data[i])]) ++i;
  return i;
}

// The position of the first byte from `i` that is no space, tab or line end, or `size`; the line
// ends stepped over are added to `lines`.
inline size_t spaceEnd(const char* data, size_t i, size_t size, uint64_t& lines) {
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == '\n') {
      ++lines;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  return i;
}

}  // namespace plain

// The block every x86-64 (SSE2) or every SIMD WebAssembly build has: 16 bytes, each mask with bit k
// set where byte k is one of those looked for.
#if defined(MORV_SCAN_SSE2) || defined(MORV_SCAN_WASM)
#define MORV_SCAN_BLOCKS 1
namespace block {

inline constexpr size_t kSize = 16;

#if defined(MORV_SCAN_SSE2)
using Bytes = __m128i;
inline Bytes load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline Bytes equal(Bytes v, char c) {
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}
inline Bytes either(Bytes a, Bytes b) {
  return _mm_or_si128(a, b);
}
inline uint32_t flags(Bytes v) {
  return static_cast<uint32_t>(_mm_movemask_epi8(v));
}
#else
using Bytes = v128_t;
inline Bytes load(const char* p) {
  return wasm_v128_load(p);
}
inline Bytes equal(Bytes v, char c) {
  return wasm_i8x16_eq(v, wasm_i8x16_splat(c));
}
inline Bytes either(Bytes a, Bytes b) {
  return wasm_v128_or(a, b);
}
inline uint32_t flags(Bytes v) {
  return static_cast<uint32_t>(wasm_i8x16_bitmask(v));
}
#endif

// '"', '\\' and line ends.
MORV_ALWAYS_INLINE inline uint32_t quotedStops(const char* p) {
  const Bytes v = load(p);
  return flags(either(either(equal(v, '"'), equal(v, '\\')), equal(v, '\n')));
}

// The bytes of kUnquotedEnds.
MORV_ALWAYS_INLINE inline uint32_t unquotedEnds(const char* p) {
  const Bytes v = load(p);
  const Bytes blanks = either(either(equal(v, ' '), equal(v, '\t')), equal(v, '\n'));
  const Bytes marks = either(either(equal(v, ','), equal(v, ':')), either(equal(v, ']'), equal(v, '}')));
  return flags(either(either(blanks, marks), equal(v, '\\')));
}

// The bytes that are no space, tab or line end (`other`), and the line ends (`lineEnds`).
struct Spaces {
  uint32_t other;
  uint32_t lineEnds;
};
inline Spaces spaces(const char* p) {
  const Bytes v = load(p);
  const Bytes lineEnds = equal(v, '\n');
  const uint32_t blank = flags(either(either(equal(v, ' '), equal(v, '\t')), lineEnds));
  return Spaces{~blank & 0xFFFFu, flags(lineEnds)};
}

// The line ends flagged in `mask`, counted: mostly none or one.
inline uint64_t flaggedCount(uint32_t mask) {
  uint64_t count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The block at `i`, which lies wholly before the input's end, searched for the first byte that
// `flagged` flags: true with `i` at it, or false with `i` after the block.
template <typename Flagged>
MORV_ALWAYS_INLINE inline bool stopIn(const char* data, size_t& i, Flagged flagged) {
  const uint32_t found = flagged(data + i);
  if (found != 0) {
    i += static_cast<size_t>(std::countr_zero(found));
    return true;
  }
  i += kSize;
  return false;
}

// The same for the first byte that is no space, tab or line end, the line ends before it (or in
// the whole block) added to `lines`.
MORV_ALWAYS_INLINE inline bool spaceStopIn(const char* data, size_t& i, uint64_t& lines) {
  const Spaces found = spaces(data + i);
  if (found.other != 0) {
    const int at = std::countr_zero(found.other);
    lines += flaggedCount(found.lineEnds & ((1u << at) - 1));
    i += static_cast<size_t>(at);
    return true;
  }
  lines += flaggedCount(found.lineEnds);
  i += kSize;
  return false;
}

}  // namespace block
#endif

enum class Variant : uint8_t { kPlain, kSse2, kAvx2, kWasmSimd };

std::string_view nameOf(Variant variant);

// The scans of one variant, as plain:: has them. With `blocks`, the scanners of scan.h look at the
// first 16 bytes themselves with block:: (inlined where they are read) and call these for the rest.
struct Scanners {
  Variant variant = Variant::kPlain;
  bool blocks = false;
  size_t (*quotedStop)(const char* data, size_t i, size_t size) = nullptr;
  size_t (*unquotedEnd)(const char* data, size_t i, size_t size) = nullptr;
  size_t (*spaceEnd)(const char* data, size_t i, size_t size, uint64_t& lines) = nullptr;
};

// The variants this build and this processor run, the plain loop first and the widest last.
std::vector<Variant> variantsHere();
// The scans of `variant`, which must be one of variantsHere().
const Scanners& scannersOf(Variant variant);

namespace detail {
// The variant in use: set when the program starts, before any thread, and by use().
extern std::atomic<const Scanners*> inUse;
}  // namespace detail

inline const Scanners& inUse() {
  return *detail::inUse.load(std::memory_order_relaxed);
}

// Reads with `variant` (one of variantsHere()) from now on. For tests, which read with each variant
// in turn: only while nothing is being read.
void use(Variant variant);

}  // namespace morv::json::scan
