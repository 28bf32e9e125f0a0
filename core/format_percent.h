#pragma once

#include <cstdint>
#include <string>

namespace tobrisk {

// The percentage of `size` that `position` stands for, rounded to the nearest
// whole number with halves rounding up, in decimal; 0 gives the empty text.
// Requires 0 <= position and 0 < size.
std::string FormatPercent(std::int64_t position, std::int64_t size);

}  // namespace tobrisk
