/*
 * Turns a Windows error code into text, then wraps code and text in a failure status.
 */
#include "core/win32/win32_system_status.h"

namespace tobrisk {

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) {
    return "System error " + std::to_string(code);
  }
  // Copied first, because the system allocated the buffer and LocalFree ends its life.
  std::string result(text, length);
  LocalFree(text);
  return result;
}

IoStatus SystemStatus(DWORD code) {
  return IoStatus::Failure(static_cast<int>(code), SystemErrorText(code));
}

}  // namespace tobrisk
