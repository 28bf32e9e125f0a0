// Paths shown on a terminal. A control character (bytes 0 to 31 and 127)
// inside a path would act on the terminal there: give it a new title,
// clear the screen, or start a line that looks like the program's own. On
// a terminal the console shows each as '?', as ls does; the program's own
// carriage returns and line ends are added around the text and stay.
#pragma once

#include <span>

namespace tobrisk {

constexpr bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// Replaces every control character in `text` with '?'.
void MaskControlCharacters(std::span<char> text);

}  // namespace tobrisk
