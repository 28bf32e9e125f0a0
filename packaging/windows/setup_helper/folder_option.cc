/*
 * Walks the command line from left to right, first past the program's name and then argument by
 * argument, and gives the folder of the first argument that starts with /D=. A quoted argument
 * ends at its closing quote, while an unquoted /D= takes all that is left of the line.
 */
#include "folder_option.h"

#include <algorithm>

namespace tobrisk::setup {
namespace {

std::wstring WithoutTrailingBlanks(std::wstring_view text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return std::wstring(text);
}

}  // namespace

std::optional<std::wstring> FolderOption(std::wstring_view line) {
  // The program's name: in quotes, or up to the first blank.
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    const std::size_t end = line.find(L'"', 1);
    at = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    at = std::min(line.find(L' '), line.size());
  }
  while (at < line.size()) {
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
    if (at >= line.size()) break;
    if (line[at] == L'"') {
      const std::size_t end = line.find(L'"', at + 1);
      // Without a closing quote the argument runs to the end of the line.
      const std::wstring_view argument =
          line.substr(at + 1, end == std::wstring_view::npos ? end : end - at - 1);
      if (argument.starts_with(L"/D=")) return WithoutTrailingBlanks(argument.substr(3));
      at = end == std::wstring_view::npos ? line.size() : end + 1;
      continue;
    }
    if (line.substr(at).starts_with(L"/D=")) {
      std::wstring folder = WithoutTrailingBlanks(line.substr(at + 3));
      // A lone quote is both the first and the last character; the size check keeps it from
      // counting as a pair.
      if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
        folder = folder.substr(1, folder.size() - 2);
      }
      return folder;
    }
    at = std::min(line.find(L' ', at), line.size());
  }
  return std::nullopt;
}

}  // namespace tobrisk::setup
