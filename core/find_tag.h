// The search for the tags that begin the chunks the scan saves: "RIFF",
// and "RF64" and "BW64", which begin WAVs too long for RIFF's 32-bit sizes.
// It comes in variants, one per instruction set
// (core/find_tag_variants.h); core/find_tag_variants.cc lists those made
// for the target, and FindTag uses the best one the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

// Index of the first i in [0, count) at which a tag starts, or `count`
// when there is none: the bytes data[i..i+3] are "RIFF" (IsTag), or they
// are "RF64" or "BW64" (IsRf64Tag) and followed by the size field 0xFFFFFFFF
// that such a tag always has, as far as the bytes given reach.
// data[count - 1 + 3] must be readable: the caller provides three bytes
// beyond the last start, and no more is read.
std::size_t FindTag(const std::uint8_t* data, std::size_t count);

// Whether the four bytes at `at` are "RIFF".
inline bool IsTag(const std::uint8_t* at) {
  return at[0] == 'R' && at[1] == 'I' && at[2] == 'F' && at[3] == 'F';
}

// Whether the four bytes at `at` are "RF64" or "BW64" (the same layout
// under the names of its two standards).
inline bool IsRf64Tag(const std::uint8_t* at) {
  return ((at[0] == 'R' && at[1] == 'F') || (at[0] == 'B' && at[1] == 'W')) && at[2] == '6' &&
         at[3] == '4';
}

}  // namespace tobrisk
