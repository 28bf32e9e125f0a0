// The tag search with SSE2, for x86 targets (x86-64 always has it; 32-bit
// builds enable it with -msse2).
//
// Each block of 16 starts is tested whole: the block is loaded at offsets 0
// to 3, each load compared with one letter of the tag, and the AND of the
// four comparisons marks every start of a tag in the block. The work per
// byte is the same whatever the data holds: runs of partial tags ("RIFR",
// "RIF", ...) cost no more than random bytes.
#pragma once

#include <emmintrin.h>

#include <bit>

#include "core/find_tag.h"

namespace tobrisk::sse2 {

inline __m128i Load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Byte i all ones when a tag starts at at[i], for i in 0..15.
inline __m128i TagStarts(const std::uint8_t* at) {
  const __m128i r = _mm_cmpeq_epi8(Load(at), _mm_set1_epi8('R'));
  const __m128i i = _mm_cmpeq_epi8(Load(at + 1), _mm_set1_epi8('I'));
  const __m128i f1 = _mm_cmpeq_epi8(Load(at + 2), _mm_set1_epi8('F'));
  const __m128i f2 = _mm_cmpeq_epi8(Load(at + 3), _mm_set1_epi8('F'));
  return _mm_and_si128(_mm_and_si128(r, i), _mm_and_si128(f1, f2));
}

inline unsigned Mask(__m128i starts) {
  return static_cast<unsigned>(_mm_movemask_epi8(starts));
}

inline std::size_t Lowest(unsigned mask) {
  return static_cast<std::size_t>(std::countr_zero(mask));
}

// FindTag with SSE2.
inline std::size_t FindTagSse2(const std::uint8_t* data, std::size_t count) {
  std::size_t i = 0;
  // 64 starts per pass with one branch; a hit is then located by the
  // block loop below.
  for (; i + 64 <= count; i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(TagStarts(data + i), TagStarts(data + i + 16)),
                     _mm_or_si128(TagStarts(data + i + 32), TagStarts(data + i + 48)));
    if (Mask(any) != 0) break;
  }
  for (; i + 16 <= count; i += 16) {
    if (const unsigned mask = Mask(TagStarts(data + i))) return i + Lowest(mask);
  }
  if (i == count) return count;
  if (count >= 16) {
    // The last starts, as one block that overlaps starts already known to
    // hold no tag.
    const unsigned mask = Mask(TagStarts(data + count - 16));
    return mask != 0 ? count - 16 + Lowest(mask) : count;
  }
  for (; i < count; ++i) {
    if (IsTag(data + i)) return i;
  }
  return count;
}

}  // namespace tobrisk::sse2
