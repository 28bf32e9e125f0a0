// The ANSI code page's characters, as the system knows them: a lead byte of
// a double-byte code page takes the byte after it along.
#include <windows.h>

#include "platform/ansi_text.h"

namespace tobrisk {

std::size_t AnsiCharacterStep(std::string_view text, std::size_t at) {
  if (IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size()) {
    return at + 2;
  }
  return at + 1;
}

}  // namespace tobrisk
