// Stepping through text in the system's ANSI code page. In a double-byte
// code page a lead byte and the byte after it are one character, and that
// second byte may have the value of "\" or another ASCII letter; searches
// for delimiters must step by characters, not bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/character_step.h"

namespace tobrisk {

// The step of the system's ANSI code page (one implementation per platform).
std::size_t AnsiCharacterStep(std::string_view text, std::size_t at);

}  // namespace tobrisk
