// The one pass that both floors of a scan make (mapped_pass.cc,
// read_pass.cc): every byte compared with one letter with AVX2, and
// nothing more, so that the two differ only in how the bytes are reached.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// The 'R' bytes of `length` bytes at `bytes`.
inline std::uint64_t CountR(const std::uint8_t* bytes, std::size_t length) {
  const __m256i letter = _mm256_set1_epi8('R');
  std::uint64_t found = 0;
  __m256i sum = _mm256_setzero_si256();
  const auto flush = [&] {
    const __m256i sums = _mm256_sad_epu8(sum, _mm256_setzero_si256());
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    found += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    sum = _mm256_setzero_si256();
  };
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    sum = _mm256_sub_epi8(sum, _mm256_cmpeq_epi8(block, letter));
    // Each byte of the sum counts at most 128 blocks before it is added up.
    if ((i & 4095) == 4064) flush();
  }
  flush();
  for (; i < length; ++i) found += bytes[i] == 'R' ? 1 : 0;
  return found;
}
