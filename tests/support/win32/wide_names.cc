/*
 * Wraps wide Win32 calls that convert, create and look up names, reporting failure as an empty
 * string or false.
 */
#include "tests/support/win32/wide_names.h"

#include <windows.h>

namespace tobrisk::test_support {

std::wstring Widened(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  // A character takes at least one byte, so ansi.size() is room enough; the returned count trims
  // the rest, and is 0 for empty input.
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

bool WriteWide(const std::wstring& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool written =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) != 0 &&
      put == bytes.size();
  // Closing comes first in the expression so that a failed or short write still releases the
  // handle.
  return CloseHandle(file) != 0 && written;
}

std::string ShortNameOf(const std::wstring& path) {
  std::wstring short_path(MAX_PATH, L'\0');
  const DWORD length =
      GetShortPathNameW(path.c_str(), short_path.data(), static_cast<DWORD>(short_path.size()));
  // 0 means failure; when the buffer is too small, the call returns the size it needs instead.
  if (length == 0 || length >= short_path.size()) return std::string();
  short_path.resize(length);
  // Without a separator, npos + 1 wraps to 0 and the whole string is kept.
  const std::wstring name = short_path.substr(short_path.find_last_of(L"\\/") + 1);
  std::string ansi(name.size() * 2, '\0');
  ansi.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), ansi.data(),
                          static_cast<int>(ansi.size()), nullptr, nullptr)));
  return ansi;
}

}  // namespace tobrisk::test_support
