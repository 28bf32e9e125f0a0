/*
 * Wraps the wide file functions for names that the ANSI ones would alter or fail to find.
 */
#include "tests/gui/win32/wide_names.h"

#include <windows.h>

namespace tobrisk::gui_driver {

std::wstring Widened(const std::string& ansi) {
  // One wide character per byte is room enough; the resize then trims to the count really
  // converted.
  std::wstring wide(ansi.size(), L'\0');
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
  // CloseHandle comes first in the condition so that the handle is closed even after a failed
  // write.
  return CloseHandle(file) != 0 && written;
}

std::string ShortNameOf(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::string();
  FindClose(search);
  std::string name;
  // The alternate name is an empty string when the entry has no separate short name, so the result
  // is empty too.
  for (const wchar_t* c = found.cAlternateFileName; *c != L'\0'; ++c) {
    name += static_cast<char>(*c);
  }
  return name;
}

}  // namespace tobrisk::gui_driver
