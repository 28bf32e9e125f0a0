#include <windows.h>

#include "gui/win32/win32_entry_names.h"

namespace tobrisk {

std::wstring WideOf(std::string_view ansi) {
  if (ansi.empty()) return std::wstring();
  const int size = static_cast<int>(ansi.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

bool ToAnsiExactly(std::wstring_view wide, std::string* ansi) {
  ansi->clear();
  if (wide.empty()) return true;
  // UTF-8 as the ANSI code page (a Windows option) takes no flags; it
  // holds every character, and a lone surrogate fails the check below.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  ansi->resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi->data(), length, nullptr, nullptr);
  return WideOf(*ansi) == wide;
}

FolderEntry EntryOf(const WIN32_FIND_DATAW& found) {
  FolderEntry entry;
  if (ToAnsiExactly(found.cFileName, &entry.name)) return entry;
  std::string short_name;
  if (found.cAlternateFileName[0] != L'\0' &&
      ToAnsiExactly(found.cAlternateFileName, &short_name)) {
    entry.long_name = std::move(entry.name);
    entry.name = std::move(short_name);
  }
  return entry;
}

}  // namespace tobrisk
