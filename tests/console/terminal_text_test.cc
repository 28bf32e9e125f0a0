/*
 * Runs all 256 byte values, the zero byte included, through MaskControlCharacters, which rewrites
 * the string in place.
 */
#include "console/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrisk {
namespace {

TEST(TerminalText, EveryControlCharacterAndOnlyThoseBecomeQuestionMarks) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string masked = all;
  MaskControlCharacters(masked);
  for (int byte = 0; byte < 256; ++byte) {
    // Bytes from 128 up count as ordinary text and must stay unchanged.
    const bool control = byte < 32 || byte == 127;
    EXPECT_EQ(masked[static_cast<std::size_t>(byte)],
              control ? '?' : all[static_cast<std::size_t>(byte)])
        << "byte " << byte;
  }
}

}  // namespace
}  // namespace tobrisk
