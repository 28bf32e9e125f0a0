// The tag search for x86 processors, with AVX2 where the processor has it
// (checked once, at start) and SSE2 otherwise.
//
// The AVX2 search works as the SSE2 one (find_tag_sse2.h) on blocks of 32
// starts, so it also costs the same per byte whatever the data holds.
#include <immintrin.h>

#include <bit>

#include "core/find_tag.h"
#include "core/find_tag_sse2.h"

namespace tobrisk {
namespace {

[[gnu::target("avx2")]] inline __m256i Load(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Byte i all ones when a tag starts at at[i], for i in 0..31.
[[gnu::target("avx2")]] inline __m256i TagStarts(const std::uint8_t* at) {
  const __m256i r = _mm256_cmpeq_epi8(Load(at), _mm256_set1_epi8('R'));
  const __m256i i = _mm256_cmpeq_epi8(Load(at + 1), _mm256_set1_epi8('I'));
  const __m256i f1 = _mm256_cmpeq_epi8(Load(at + 2), _mm256_set1_epi8('F'));
  const __m256i f2 = _mm256_cmpeq_epi8(Load(at + 3), _mm256_set1_epi8('F'));
  return _mm256_and_si256(_mm256_and_si256(r, i), _mm256_and_si256(f1, f2));
}

[[gnu::target("avx2")]] inline std::uint32_t Mask(__m256i starts) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(starts));
}

[[gnu::target("avx2")]] std::size_t FindTagAvx2(const std::uint8_t* data,
                                                std::size_t count) {
  std::size_t i = 0;
  // 128 starts per pass with one branch; a hit is then located by the
  // block loop below.
  for (; i + 128 <= count; i += 128) {
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(TagStarts(data + i), TagStarts(data + i + 32)),
        _mm256_or_si256(TagStarts(data + i + 64), TagStarts(data + i + 96)));
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; i + 32 <= count; i += 32) {
    if (const std::uint32_t mask = Mask(TagStarts(data + i))) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return i + sse2::FindTagSse2(data + i, count - i);
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

std::size_t FindTag(const std::uint8_t* data, std::size_t count) {
  return kHasAvx2 ? FindTagAvx2(data, count) : sse2::FindTagSse2(data, count);
}

}  // namespace tobrisk
