#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

// Index of the first i in [0, count) at which the bytes data[i..i+3] are
// "RIFF", or `count` when there is none. data[count - 1 + 3] must be
// readable: the caller provides three bytes beyond the last start.
std::size_t FindTag(const std::uint8_t* data, std::size_t count);

}  // namespace tobrisk
