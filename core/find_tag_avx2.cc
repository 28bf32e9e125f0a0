// The tag search with AVX2 (32 starts a block), for x86 processors that
// have it. The build compiles this file, and only this one, with AVX2
// enabled; the program calls it only where the processor has AVX2.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/find_tag_searches.h"
#include "core/find_tag_vector.h"

namespace tobrisk {
namespace {

struct Avx2 {
  using Vector = __m256i;
  static constexpr std::size_t kWidth = 32;

  static Vector Load(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  // An instruction of its own, which the compiler cannot fold into each of
  // the instructions that use the bytes (a load for each).
  static Vector LoadOnce(const std::uint8_t* at) {
    return _mm256_lddqu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static Vector Splat(char letter) { return _mm256_set1_epi8(letter); }
  static Vector Splat16(std::uint16_t pair) { return _mm256_set1_epi16(static_cast<short>(pair)); }
  static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
  static Vector Equal16(Vector a, Vector b) { return _mm256_cmpeq_epi16(a, b); }
  static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector Max(Vector a, Vector b) { return _mm256_max_epu8(a, b); }
  static unsigned MoveMask(Vector v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
};

}  // namespace

std::size_t FindTagAvx2(const std::uint8_t* data, std::size_t count) {
  return count < Avx2::kWidth ? FindTagSse2(data, count) : VectorTagSearch<Avx2>::Find(data, count);
}

}  // namespace tobrisk
