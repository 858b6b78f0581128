/*
 * Supplies the tables of scan functions for each block width and chooses the one that is used.
 * Each wide loop runs while a whole block fits before `size`, then hands its position to the next
 * narrower loop: 32 bytes to 16, 16 to the plain one. The choice goes through a single atomic
 * pointer, which holds the plain table from the outset and is switched to the widest table during
 * static initialization; use() stores to the same pointer later.
 */
#include "json/scan_blocks.h"

#if defined(MORV_SCAN_SSE2)
#include <immintrin.h>
#endif

namespace morv::json::scan {

namespace {

constexpr Scanners kPlain{Variant::kPlain, false, plain::quotedStop, plain::unquotedEnd, plain::spaceEnd};

#if defined(MORV_SCAN_BLOCKS)

// The loops over blocks of 16 bytes (SSE2, WebAssembly SIMD), the rest by the plain loop.
size_t quotedStop16(const char* data, size_t i, size_t size) {
  // There is no step in the loop because stopIn() moves `i` itself: onto the stop when it finds
  // one, else past the block.
  while (i + block::kSize <= size) {
    if (block::stopIn(data, i, block::quotedStops)) return i;
  }
  return plain::quotedStop(data, i, size);
}

size_t unquotedEnd16(const char* data, size_t i, size_t size) {
  while (i + block::kSize <= size) {
    if (block::stopIn(data, i, block::unquotedEnds)) return i;
  }
  return plain::unquotedEnd(data, i, size);
}

size_t spaceEnd16(const char* data, size_t i, size_t size, uint64_t& lines) {
  while (i + block::kSize <= size) {
    if (block::spaceStopIn(data, i, lines)) return i;
  }
  return plain::spaceEnd(data, i, size, lines);
}

#if defined(MORV_SCAN_SSE2)
constexpr Scanners kSse2{Variant::kSse2, true, quotedStop16, unquotedEnd16, spaceEnd16};
#else
constexpr Scanners kWasmSimd{Variant::kWasmSimd, true, quotedStop16, unquotedEnd16, spaceEnd16};
#endif

#endif

#if defined(MORV_SCAN_SSE2) && (defined(__GNUC__) || defined(__clang__))
#define MORV_SCAN_AVX2 1
// The loops over blocks of 32 bytes, for processors with AVX2 (and POPCNT, which every one of them
// has); what is left after the last whole block goes to the 16-byte loops.
#define MORV_AVX2 __attribute__((target("avx2,popcnt")))

MORV_AVX2 inline __m256i load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
MORV_AVX2 inline __m256i equal32(__m256i v, char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}
// Bit k stands for byte k. The cast keeps a flag for byte 31 from being a sign bit, so the masks
// can be inverted and compared as plain 32-bit values.
MORV_AVX2 inline uint32_t flags32(__m256i v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

MORV_AVX2 size_t quotedStop32(const char* data, size_t i, size_t size) {
  for (; i + 32 <= size; i += 32) {
    const __m256i v = load32(data + i);
    const uint32_t stops =
        flags32(_mm256_or_si256(_mm256_or_si256(equal32(v, '"'), equal32(v, '\\')), equal32(v, '\n')));
    // The test for zero has to come first, as __builtin_ctz is undefined for 0.
    if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(stops));
  }
  // With 60 bytes and no stop, one 32-byte block leaves 28: the 16-byte loop takes 16 of them and
  // the plain loop the last 12.
  return quotedStop16(data, i, size);
}

MORV_AVX2 size_t unquotedEnd32(const char* data, size_t i, size_t size) {
  for (; i + 32 <= size; i += 32) {
    const __m256i v = load32(data + i);
    const __m256i blanks =
        _mm256_or_si256(_mm256_or_si256(equal32(v, ' '), equal32(v, '\t')), equal32(v, '\n'));
    const __m256i marks = _mm256_or_si256(_mm256_or_si256(equal32(v, ','), equal32(v, ':')),
                                          _mm256_or_si256(equal32(v, ']'), equal32(v, '}')));
    const uint32_t ends = flags32(_mm256_or_si256(_mm256_or_si256(blanks, marks), equal32(v, '\\')));
    if (ends != 0) return i + static_cast<size_t>(__builtin_ctz(ends));
  }
  return unquotedEnd16(data, i, size);
}

MORV_AVX2 size_t spaceEnd32(const char* data, size_t i, size_t size, uint64_t& lines) {
  for (; i + 32 <= size; i += 32) {
    const __m256i v = load32(data + i);
    const __m256i lineEnds = equal32(v, '\n');
    const uint32_t blank =
        flags32(_mm256_or_si256(_mm256_or_si256(equal32(v, ' '), equal32(v, '\t')), lineEnds));
    const uint32_t ends = flags32(lineEnds);
    // A block of blanks only must not get in here: `~blank` would be 0, which __builtin_ctz does
    // not allow.
    if (blank != 0xFFFFFFFFu) {
      const int at = __builtin_ctz(~blank);
      // Only line ends before the stop count. For two line ends, two spaces and an 'x', `at` is 4,
      // the mask is 0xF and `lines` grows by 2. `at` is at most 31, so the shift stays in range.
      lines += static_cast<uint64_t>(__builtin_popcount(ends & ((1u << at) - 1)));
      return i + static_cast<size_t>(at);
    }
    lines += static_cast<uint64_t>(__builtin_popcount(ends));
  }
  // `lines` already holds the line ends of the blocks passed, and the narrower loops add only
  // those from `i` on.
  return spaceEnd16(data, i, size, lines);
}

constexpr Scanners kAvx2{Variant::kAvx2, true, quotedStop32, unquotedEnd32, spaceEnd32};

// Asked at run time, since the AVX2 functions are compiled in whatever the processor, and running
// them without the support would be an illegal instruction.
bool runsAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#endif

// Relies on variantsHere() putting the widest last and never being empty.
const Scanners& widestHere() {
  return scannersOf(variantsHere().back());
}

}  // namespace

std::string_view nameOf(Variant variant) {
  switch (variant) {
    case Variant::kPlain:
      return "plain";
    case Variant::kSse2:
      return "SSE2";
    case Variant::kAvx2:
      return "AVX2";
    case Variant::kWasmSimd:
      return "WebAssembly SIMD";
  }
  return "?";
}

std::vector<Variant> variantsHere() {
  std::vector<Variant> here{Variant::kPlain};
#if defined(MORV_SCAN_SSE2)
  here.push_back(Variant::kSse2);
#if defined(MORV_SCAN_AVX2)
  if (runsAvx2()) here.push_back(Variant::kAvx2);
#endif
#elif defined(MORV_SCAN_WASM)
  here.push_back(Variant::kWasmSimd);
#endif
  return here;
}

// A variant this build lacks gets the plain table. The processor is not asked here, so the caller
// must keep to variantsHere().
const Scanners& scannersOf(Variant variant) {
  switch (variant) {
#if defined(MORV_SCAN_SSE2)
    case Variant::kSse2:
      return kSse2;
#if defined(MORV_SCAN_AVX2)
    case Variant::kAvx2:
      return kAvx2;
#endif
#elif defined(MORV_SCAN_WASM)
    case Variant::kWasmSimd:
      return kWasmSimd;
#endif
    default:
      return kPlain;
  }
}

namespace detail {
// The plain loop until the program's start has chosen, so that nothing read before then reads
// otherwise than the plain loop would.
constinit std::atomic<const Scanners*> inUse{&kPlain};
namespace {
[[maybe_unused]] const bool kChosen = [] {
  // Relaxed order is enough: the tables are compile-time constants, so a reader that sees either
  // pointer finds a complete table behind it.
  inUse.store(&widestHere(), std::memory_order_relaxed);
  return true;
}();
}  // namespace
}  // namespace detail

void use(Variant variant) {
  detail::inUse.store(&scannersOf(variant), std::memory_order_relaxed);
}

}  // namespace morv::json::scan
