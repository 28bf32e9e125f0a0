// Stepping through text in the system's ANSI code page. In a double-byte
// code page a lead byte and the byte after it are one character, and that
// second byte may have the value of "\" or another ASCII letter; searches
// for delimiters must step by characters, not bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tobrisk {

// The offset of the character after the one at `at` (at < text.size()).
using CharacterStep = std::size_t (*)(std::string_view text, std::size_t at);

// One byte, one character.
inline std::size_t SingleByteStep(std::string_view, std::size_t at) { return at + 1; }

// The step of the system's ANSI code page (one implementation per platform).
std::size_t AnsiCharacterStep(std::string_view text, std::size_t at);

}  // namespace tobrisk
