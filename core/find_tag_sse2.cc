// The tag search with SSE2 (16 starts a block), for x86 processors. The
// build compiles this file, and only this one, with SSE2 enabled.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/find_tag_searches.h"
#include "core/find_tag_vector.h"

namespace tobrisk {
namespace {

struct Sse2 {
  using Vector = __m128i;
  static constexpr std::size_t kWidth = 16;

  static Vector Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  // SSE2 instructions take no unaligned bytes from memory: every load is
  // one of its own.
  static Vector LoadOnce(const std::uint8_t* at) { return Load(at); }
  static Vector Splat(char letter) { return _mm_set1_epi8(letter); }
  static Vector Splat16(std::uint16_t pair) { return _mm_set1_epi16(static_cast<short>(pair)); }
  static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
  static Vector Equal16(Vector a, Vector b) { return _mm_cmpeq_epi16(a, b); }
  static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector Max(Vector a, Vector b) { return _mm_max_epu8(a, b); }
  static unsigned MoveMask(Vector v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
};

}  // namespace

std::size_t FindTagSse2(const std::uint8_t* data, std::size_t count) {
  return count < Sse2::kWidth ? FindTagPortable(data, count)
                              : VectorTagSearch<Sse2>::Find(data, count);
}

}  // namespace tobrisk
