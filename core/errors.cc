/*
 * Composes the messages for files that cannot be opened or created, each ending in the system's
 * trimmed text.
 */
#include "core/errors.h"

namespace tobrisk {

std::string TrimSystemText(std::string text) {
  while (!text.empty()) {
    // Compared unsigned, so that bytes from 128 up stay; "Denied.\r\n" ends as "Denied".
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last > ' ' && last != '.') break;
    text.pop_back();
  }
  return text;
}

std::string OpenErrorMessage(const std::string& full_path, const std::string& system_text) {
  return "Cannot open file \"" + full_path + "\". " + TrimSystemText(system_text);
}

std::string CreateErrorMessage(const std::string& full_path, const std::string& system_text) {
  return "Cannot create file \"" + full_path + "\". " + TrimSystemText(system_text);
}

}  // namespace tobrisk
