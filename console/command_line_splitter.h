// Splits a Windows-style command line into its arguments.
//
// Items are separated by characters with codes 1 to 32 outside double
// quotes. A double quote opens a stretch that runs to the next double quote
// (or the end); its characters, blanks included, belong to the item, and
// the quotes are dropped. A pair of double quotes standing alone is
// dropped. There is no escape character. The first item is the program's
// own name; the arguments are the items after it up to the first empty
// one, which only a lone double quote at the very end can give.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tobrisk {

// The offset of the character after the one at `at`: one byte, or two for
// a double-byte character of the code page.
using CharacterStep = std::function<std::size_t(std::string_view, std::size_t)>;

// One byte per character.
std::size_t SingleByteStep(std::string_view text, std::size_t at);

std::vector<std::string> SplitCommandLine(
    std::string_view command_line,
    const CharacterStep& step = SingleByteStep);

}  // namespace tobrisk
