// POSIX systems hand paths over as bytes; no byte of a name is part of a
// two-byte character that could hide a "/".
#include "platform/ansi_text.h"

namespace tobrisk {

std::size_t AnsiCharacterStep(std::string_view text, std::size_t at) {
  return SingleByteStep(text, at);
}

}  // namespace tobrisk
