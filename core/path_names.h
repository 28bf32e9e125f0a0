// The naming rules for outputs and reports. The final component of a path is
// what follows its last "\", "/" or ":"; its extension is the last "." of the
// final component and all after it. Paths are stepped through by characters
// of the system's ANSI code page, so the second byte of a double-byte
// character is never taken for a delimiter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_text.h"

namespace tobrisk {

// The path with the extension of its final component removed.
std::string RemoveExtension(std::string_view path, CharacterStep step = AnsiCharacterStep);

// The final component of the path (the whole path when it has no delimiter).
std::string FileNamePart(std::string_view path, CharacterStep step = AnsiCharacterStep);

// <base>_<number>.wav
std::string NumberedOutputName(std::string_view base, std::int64_t number);

}  // namespace tobrisk
