// Stepping through text one character at a time, where a character may be
// more than one byte (a lead byte and the byte after it in a double-byte
// code page). Routines that search text for delimiters take the step of
// the text's encoding, so that they need not know the encoding themselves.
#pragma once

#include <cstddef>
#include <string_view>

namespace tobrisk {

// The offset of the character after the one at `at` (at < text.size()).
using CharacterStep = std::size_t (*)(std::string_view text, std::size_t at);

// One byte, one character.
inline std::size_t SingleByteStep(std::string_view, std::size_t at) { return at + 1; }

}  // namespace tobrisk
