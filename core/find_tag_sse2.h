// The tag search with SSE2, for x86 targets (x86-64 always has it; 32-bit
// builds enable it with -msse2).
//
// Blocks of 16 starts are tested whole, with no branch per start: the
// block is loaded at offsets 0 to 3 and each load compared with one letter
// of the tag. A pass over 64 starts first compares only the last two
// letters, "FF"; R and I are compared only in a pass that holds such a
// candidate. Random data almost never does, runs of partial tags (R, RI,
// RIF, RIFR repeated) never do, and the worst input, a candidate in every
// pass ("FF" repeated), costs the full test on top of the first one: a
// bounded amount of work per byte on every input.
#pragma once

#include <emmintrin.h>

#include <bit>

#include "core/find_tag.h"

namespace tobrisk::sse2 {

inline __m128i Equal(const std::uint8_t* at, char letter) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                        _mm_set1_epi8(letter));
}

// Byte i all ones when at[i + 2] and at[i + 3] are "F", for i in 0..15.
inline __m128i Candidates(const std::uint8_t* at) {
  return _mm_and_si128(Equal(at + 2, 'F'), Equal(at + 3, 'F'));
}

// Bit i set when a tag starts at at[i], for i in 0..15.
inline unsigned TagStarts(const std::uint8_t* at) {
  const __m128i starts =
      _mm_and_si128(Candidates(at), _mm_and_si128(Equal(at, 'R'), Equal(at + 1, 'I')));
  return static_cast<unsigned>(_mm_movemask_epi8(starts));
}

inline std::size_t Lowest(unsigned mask) {
  return static_cast<std::size_t>(std::countr_zero(mask));
}

// FindTag with SSE2.
inline std::size_t FindTagSse2(const std::uint8_t* data, std::size_t count) {
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(Candidates(data + i), Candidates(data + i + 16)),
                     _mm_or_si128(Candidates(data + i + 32), Candidates(data + i + 48)));
    if (_mm_movemask_epi8(any) == 0) continue;
    for (std::size_t block = i; block < i + 64; block += 16) {
      if (const unsigned mask = TagStarts(data + block)) return block + Lowest(mask);
    }
  }
  for (; i + 16 <= count; i += 16) {
    if (const unsigned mask = TagStarts(data + i)) return i + Lowest(mask);
  }
  if (i == count) return count;
  if (count >= 16) {
    // The last starts, as one block that overlaps starts already known to
    // hold no tag.
    const unsigned mask = TagStarts(data + count - 16);
    return mask != 0 ? count - 16 + Lowest(mask) : count;
  }
  for (; i < count; ++i) {
    if (IsTag(data + i)) return i;
  }
  return count;
}

}  // namespace tobrisk::sse2
