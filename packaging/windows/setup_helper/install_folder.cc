/*
 * Decides whether a folder can be installed into and answers with the reason against it, or with
 * an empty text when there is none. One check looks only at how the path begins; the other takes
 * the root off, tests each part below it and then the length. The reasons are string literals, so
 * the returned views stay valid.
 */
#include "install_folder.h"

#include <algorithm>

#include "shipped_files.h"

namespace tobrisk::setup {
namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The path without the backslashes at its end.
std::wstring_view Trimmed(std::wstring_view path) {
  while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
  return path;
}

// The longest name that an installation writes below its folder.
std::size_t LongestInstalledName() {
  std::size_t longest =
      std::max(std::wstring_view(kUninstallerName).size(), std::wstring_view(kRecordName).size());
  for (std::wstring_view name : kShippedNames) longest = std::max(longest, name.size());
  return longest;
}

// Why the parts of the path below its root (`parts`, backslash-separated)
// are no folder to install into, or empty.
std::wstring_view PartsRefusal(std::wstring_view parts) {
  for (wchar_t c : parts) {
    if (c == L';' || c == L'%' || c == L'"') {
      return L"the folder's name must not hold \";\", \"%\" or a double quote, which would "
             L"change what its entry on the PATH means";
    }
    // The drive's colon is not among the parts, so a colon found here is a stray one, as in
    // C:\a:b.
    if (c < 0x20 || c == 0x7f || std::wstring_view(L"/:*?<>|").find(c) != std::wstring_view::npos) {
      return L"the folder's name holds a character that Windows does not take in a name";
    }
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parts.find(L'\\', start);
    const std::wstring_view part =
        parts.substr(start, end == std::wstring_view::npos ? end : end - start);
    // An empty part comes from a doubled backslash. It is tested first because back() needs at
    // least one character.
    if (part.empty() || part == L"." || part == L".." || part.back() == L'.' ||
        part.back() == L' ') {
      return L"a part of the folder's name is empty or ends in \".\" or a blank, which Windows "
             L"drops";
    }
    if (end == std::wstring_view::npos) return {};
    start = end + 1;
  }
}

}  // namespace

std::wstring_view GivenFolderRefusal(std::wstring_view given) {
  if (given.starts_with(L"\\\\")) return {};
  if (given.size() < 3 || !IsLetter(given[0]) || given[1] != L':' || given[2] != L'\\') {
    return L"the folder must be given by its full path, such as C:\\Tools\\Tobrisk";
  }
  return {};
}

std::wstring_view InstallFolderRefusal(std::wstring_view full_path) {
  // This comes before the share test, which would read \\?\C:\Tools as server "?" and share "C:"
  // and accept the folder "Tools".
  if (full_path.starts_with(L"\\\\?\\") || full_path.starts_with(L"\\\\.\\")) {
    return L"a device path or a path with the \\\\?\\ prefix is no installation folder";
  }
  std::wstring_view parts;
  if (full_path.starts_with(L"\\\\")) {
    // \\server\share is the share's root; a folder starts below it.
    const std::wstring_view rest = Trimmed(full_path.substr(2));
    const std::size_t server_end = rest.find(L'\\');
    const std::size_t share_end =
        server_end == std::wstring_view::npos ? server_end : rest.find(L'\\', server_end + 1);
    if (server_end == std::wstring_view::npos || server_end == 0 ||
        share_end == std::wstring_view::npos || share_end == server_end + 1) {
      return L"the root of a network share is no installation folder";
    }
    parts = rest.substr(share_end + 1);
  } else {
    // A bare "C:" passes here and is refused below as a drive's root.
    if (full_path.size() < 2 || !IsLetter(full_path[0]) || full_path[1] != L':' ||
        (full_path.size() > 2 && full_path[2] != L'\\')) {
      return L"the folder must be given by its full path, such as C:\\Tools\\Tobrisk";
    }
    if (Trimmed(full_path).size() <= 2) {
      return L"the root of a drive is no installation folder";
    }
    // More than two characters are left after trimming and the third is a backslash, so at least
    // one character follows it.
    parts = Trimmed(full_path).substr(3);
  }
  if (const std::wstring_view refusal = PartsRefusal(parts); !refusal.empty()) return refusal;
  // The 1 is the backslash between folder and name: a folder of 30 characters and a longest name
  // of 12 count as 43.
  if (Trimmed(full_path).size() + 1 + LongestInstalledName() > kLongestPath) {
    return L"the folder's path is too long: the installed files' paths would be longer than "
           L"259 characters";
  }
  return {};
}

}  // namespace tobrisk::setup
