/*
 * Masks text in place, byte for byte, keeping its length.
 */
#include "console/terminal_text.h"

namespace tobrisk {

void MaskControlCharacters(std::span<char> text) {
  for (char& c : text) {
    if (IsControlCharacter(c)) c = '?';
  }
}

}  // namespace tobrisk
