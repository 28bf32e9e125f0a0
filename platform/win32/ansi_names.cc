#include "platform/win32/ansi_names.h"

#include <windows.h>

namespace tobrisk {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

// The short name of the entry at the end of `path`; empty when it has none
// or there is no such entry. A name with the characters that the search
// takes for wildcards is not looked up.
std::wstring ShortNameOf(const std::wstring& path, std::wstring_view name) {
  if (name.find_first_of(L"*?<>\"") != std::wstring_view::npos) return std::wstring();
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::wstring();
  FindClose(search);
  return found.cAlternateFileName;
}

}  // namespace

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

std::string AnsiNameOf(std::wstring_view own, std::wstring_view short_name) {
  std::string name;
  if (ToAnsiExactly(own, &name)) return name;
  std::string short_ansi;
  if (!short_name.empty() && ToAnsiExactly(short_name, &short_ansi)) return short_ansi;
  return name;
}

std::string AnsiPathOf(std::wstring_view path) {
  std::string ansi;
  if (ToAnsiExactly(path, &ansi)) return ansi;
  ansi.clear();
  std::string piece;
  for (std::size_t start = 0;;) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring_view name = path.substr(start, end - start);
    if (ToAnsiExactly(name, &piece)) {
      ansi += piece;
    } else {
      ansi += AnsiNameOf(name, ShortNameOf(std::wstring(path.substr(0, end)), name));
    }
    if (end == path.size()) return ansi;
    ansi += static_cast<char>(path[end]);  // a separator, in ASCII
    start = end + 1;
  }
}

}  // namespace tobrisk
