/*
 * Decides from the text of a name alone, without looking at the disk, whether it belongs to the
 * fixed lists in the header. OnlyOurNames puts each name through IsPlainRelativeName and IsOurName
 * and compares it with the names before it; the first failure rejects the whole list.
 */
#include "shipped_files.h"

#include <algorithm>

namespace tobrisk::setup {
namespace {

// Our names are ASCII: folding ASCII letters is Windows' comparison for
// them, and a name with any other character is never one of them.
wchar_t FoldedAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

bool IsPlainPart(std::wstring_view part) {
  if (part.empty() || part == L"." || part == L"..") return false;
  if (part.back() == L'.' || part.back() == L' ') return false;
  return std::none_of(part.begin(), part.end(), [](wchar_t c) {
    return c < 0x20 || c == 0x7f ||
           std::wstring_view(L"/:*?\"<>|").find(c) != std::wstring_view::npos;
  });
}

}  // namespace

bool IsPlainRelativeName(std::wstring_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find(L'\\', start);
    // For the last part, npos as the count takes all that is left. "bin\Tobrisk.exe" is checked as
    // "bin" and "Tobrisk.exe"; a "\" at the end leaves an empty part, which fails.
    if (!IsPlainPart(name.substr(start, end == std::wstring_view::npos ? end : end - start))) {
      return false;
    }
    if (end == std::wstring_view::npos) return true;
    start = end + 1;
  }
}

bool SameOurName(std::wstring_view a, std::wstring_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return FoldedAscii(x) == FoldedAscii(y); });
}

bool IsOurName(std::wstring_view name) {
  const auto same = [name](std::wstring_view ours) { return SameOurName(name, ours); };
  return std::any_of(kShippedNames.begin(), kShippedNames.end(), same) ||
         std::any_of(kRetiredNames.begin(), kRetiredNames.end(), same) || same(kUninstallerName);
}

// An empty list passes.
bool OnlyOurNames(const std::vector<std::wstring>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsPlainRelativeName(names[i]) || !IsOurName(names[i])) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (SameOurName(names[i], names[j])) return false;
    }
  }
  return true;
}

}  // namespace tobrisk::setup
