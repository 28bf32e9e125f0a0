/*
 * Judges a folder by the text of its path alone, taking device paths first, since they too begin
 * with two backslashes, then network shares, then drives.
 */
#include "install_folder.h"

namespace tobrisk::setup {
namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The path without the backslashes at its end.
std::wstring_view Trimmed(std::wstring_view path) {
  while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
  return path;
}

}  // namespace

std::wstring_view InstallFolderRefusal(std::wstring_view full_path) {
  if (full_path.starts_with(L"\\\\?\\") || full_path.starts_with(L"\\\\.\\")) {
    return L"a device path or a path with the \\\\?\\ prefix is no installation folder";
  }
  if (full_path.starts_with(L"\\\\")) {
    // \\server\share is the share's root; a folder starts below it.
    const std::wstring_view rest = Trimmed(full_path.substr(2));
    const std::size_t server_end = rest.find(L'\\');
    if (server_end == std::wstring_view::npos || server_end == 0 ||
        rest.find(L'\\', server_end + 1) == std::wstring_view::npos) {
      return L"the root of a network share is no installation folder";
    }
    return {};
  }
  if (full_path.size() < 2 || !IsLetter(full_path[0]) || full_path[1] != L':' ||
      (full_path.size() > 2 && full_path[2] != L'\\')) {
    return L"the folder must be given by its full path, such as C:\\Tools\\Tobrisk";
  }
  if (Trimmed(full_path).size() <= 2) {
    return L"the root of a drive is no installation folder";
  }
  return {};
}

}  // namespace tobrisk::setup
