// Splits a Windows-style command line into its arguments.
//
// Items are separated by characters with codes 1 to 32 outside double
// quotes. A double quote opens a stretch that runs to the next double quote
// (or the end); its characters, blanks included, belong to the item, and
// the quotes are dropped. A pair of double quotes standing alone is
// dropped. There is no escape character. The first item is the program's
// own name; the arguments are the items after it up to the first empty
// one, which only a lone double quote at the very end can give. The step
// is the code page's: over ANSI text the system's ANSI one, so that a
// second byte of a character is never taken for a quote or a blank. The
// wide form (UTF-16, as the system keeps a command line) splits by the
// same rules; no unit of a character outside ASCII is a quote or a blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/character_step.h"

namespace tobrisk {

std::vector<std::string> SplitCommandLine(std::string_view command_line,
                                          CharacterStep step = SingleByteStep);
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

}  // namespace tobrisk
