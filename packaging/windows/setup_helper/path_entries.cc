/*
 * Treats the PATH as one text cut at each ";" and edits that text directly instead of joining it
 * again from parts. Entries gives offsets, not copies, so that WithoutEntry can erase one stretch
 * and keep the rest as it was. HasEntry compares folded names, while WithoutEntry asks for an
 * exact match.
 */
#include "path_entries.h"

#include <cwctype>
#include <vector>

namespace tobrisk::setup {
namespace {

struct Span {
  std::size_t start;
  std::size_t end;  // one past the last character
};

// Empty entries count: "a;;b" gives the spans 0-1, 2-2 and 3-4, and an empty PATH gives one empty
// span.
std::vector<Span> Entries(const std::wstring& path) {
  std::vector<Span> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find(L';', start);
    entries.push_back({start, end == std::wstring::npos ? path.size() : end});
    if (end == std::wstring::npos) return entries;
    start = end + 1;
  }
}

// "C:\Bin\" becomes "c:\bin"; a lone "\" stays, so that it never folds to an empty entry.
std::wstring Folded(std::wstring name) {
  while (name.size() > 1 && name.back() == L'\\') name.pop_back();
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return name;
}

}  // namespace

bool HasEntry(const std::wstring& path, const std::wstring& folder) {
  const std::wstring wanted = Folded(folder);
  for (const Span& span : Entries(path)) {
    if (Folded(path.substr(span.start, span.end - span.start)) == wanted) return true;
  }
  return false;
}

std::wstring WithEntry(const std::wstring& path, const std::wstring& entry) {
  return path.empty() ? entry : path + L";" + entry;
}

std::optional<std::wstring> WithoutEntry(const std::wstring& path, const std::wstring& entry) {
  const std::vector<Span> entries = Entries(path);
  for (std::size_t i = entries.size(); i-- > 0;) {
    const Span span = entries[i];
    if (path.compare(span.start, span.end - span.start, entry) != 0) continue;
    std::wstring rest = path;
    if (i > 0) {
      // Taking "b" (span 2-3) out of "a;b;c" erases two characters from offset 1 and leaves "a;c".
      rest.erase(span.start - 1, span.end - span.start + 1);  // with the ";" before it
    } else if (entries.size() > 1) {
      rest.erase(span.start, span.end - span.start + 1);  // with the ";" after it
    } else {
      rest.clear();
    }
    return rest;
  }
  return std::nullopt;
}

}  // namespace tobrisk::setup
