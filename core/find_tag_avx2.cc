// The tag search for x86 processors, with AVX2 where the processor has it
// (checked once, at start) and SSE2 otherwise.
//
// The AVX2 search works as the SSE2 one (find_tag_sse2.h), with blocks of
// 32 starts and passes over 128.
#include <immintrin.h>

#include <bit>

#include "core/find_tag.h"
#include "core/find_tag_sse2.h"

namespace tobrisk {
namespace {

[[gnu::target("avx2")]] inline __m256i Load(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline __m256i Equal(const std::uint8_t* at, char letter) {
  return _mm256_cmpeq_epi8(Load(at), _mm256_set1_epi8(letter));
}

// Byte i all ones when at[i + 2] and at[i + 3] are "F", for i in 0..31.
[[gnu::target("avx2")]] inline __m256i Candidates(const std::uint8_t* at) {
  return _mm256_and_si256(Equal(at + 2, 'F'), Equal(at + 3, 'F'));
}

// Bit i set when a tag starts at at[i], for i in 0..31.
[[gnu::target("avx2")]] inline std::uint32_t TagStarts(const std::uint8_t* at) {
  const __m256i starts = _mm256_and_si256(
      Candidates(at), _mm256_and_si256(Equal(at, 'R'), Equal(at + 1, 'I')));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(starts));
}

[[gnu::target("avx2")]] std::size_t FindTagAvx2(const std::uint8_t* data,
                                                std::size_t count) {
  std::size_t i = 0;
  for (; i + 128 <= count; i += 128) {
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(Candidates(data + i), Candidates(data + i + 32)),
        _mm256_or_si256(Candidates(data + i + 64), Candidates(data + i + 96)));
    if (_mm256_testz_si256(any, any)) continue;
    for (std::size_t block = i; block < i + 128; block += 32) {
      if (const std::uint32_t mask = TagStarts(data + block)) {
        return block + static_cast<std::size_t>(std::countr_zero(mask));
      }
    }
  }
  for (; i + 32 <= count; i += 32) {
    if (const std::uint32_t mask = TagStarts(data + i)) {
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
