// The search for the tag "RIFF" in memory. It comes in variants, one per
// instruction set (core/find_tag_variants.h); core/find_tag_variants.cc
// lists those made for the target, and FindTag uses the best one the
// processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

// Index of the first i in [0, count) at which the bytes data[i..i+3] are
// "RIFF", or `count` when there is none. data[count - 1 + 3] must be
// readable: the caller provides three bytes beyond the last start.
std::size_t FindTag(const std::uint8_t* data, std::size_t count);

// Whether the four bytes at `at` are the tag.
inline bool IsTag(const std::uint8_t* at) {
  return at[0] == 'R' && at[1] == 'I' && at[2] == 'F' && at[3] == 'F';
}

}  // namespace tobrisk
