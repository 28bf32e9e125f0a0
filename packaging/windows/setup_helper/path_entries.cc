/*
 * Searches and edits the text of a PATH value, leaving the registry to the caller. Looking for a
 * folder is lenient: case, quotes, trailing backslashes and, through the caller's resolver, other
 * spellings are seen past. Taking one out demands the exact text, so an entry that merely leads to
 * the same folder stays.
 */
#include "path_entries.h"

#include <cwctype>
#include <utility>
#include <vector>

namespace tobrisk::setup {
namespace {

struct Span {
  std::size_t start;
  std::size_t end;  // one past the last character
};

// Empty entries are kept, so the offsets fit the original text: "a;;b" gives 0-1, 2-2 and 3-4, and
// an empty path gives one empty span.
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

// For comparison only; the result is never written back.
std::wstring Folded(std::wstring name) {
  while (name.size() > 1 && name.back() == L'\\') name.pop_back();
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return name;
}

}  // namespace

std::wstring Unquoted(const std::wstring& entry) {
  std::wstring text;
  for (wchar_t c : entry) {
    if (c != L'"') text += c;
  }
  return text;
}

bool HasEntry(const std::wstring& path, const std::wstring& folder) {
  return HasEntry(path, folder, [](const std::wstring& entry) { return entry; });
}

bool HasEntry(const std::wstring& path, const std::wstring& folder, const ResolveEntry& resolve) {
  const std::wstring wanted = Folded(resolve(folder));
  for (const Span& span : Entries(path)) {
    const std::wstring entry = Unquoted(path.substr(span.start, span.end - span.start));
    if (entry.empty()) continue;
    // The plain comparison comes first and spares a matching entry the resolver's work.
    if (Folded(entry) == wanted || Folded(resolve(entry)) == wanted) return true;
  }
  return false;
}

std::wstring WithNativeProgramFolders(const std::wstring& entry, bool native) {
  if (!native) return entry;
  static const std::pair<std::wstring, std::wstring> kNative[] = {
      {L"%programfiles%", L"%ProgramW6432%"}, {L"%commonprogramfiles%", L"%CommonProgramW6432%"}};
  std::wstring folded = entry;
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  std::wstring text;
  for (std::size_t at = 0; at < entry.size();) {
    bool replaced = false;
    for (const auto& [variable, native_variable] : kNative) {
      // Lowering case maps character to character, so `at` is the same place in both strings.
      // "%ProgramFiles%\X" becomes "%ProgramW6432%\X".
      if (folded.compare(at, variable.size(), variable) == 0) {
        text += native_variable;
        at += variable.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += entry[at++];
  }
  return text;
}

std::wstring WithEntry(const std::wstring& path, const std::wstring& entry) {
  return path.empty() ? entry : path + L";" + entry;
}

std::optional<std::wstring> WithoutEntry(const std::wstring& path, const std::wstring& entry) {
  const std::vector<Span> entries = Entries(path);
  // Searched from the end, where WithEntry appends, so an equal entry further forward survives.
  for (std::size_t i = entries.size(); i-- > 0;) {
    const Span span = entries[i];
    if (path.compare(span.start, span.end - span.start, entry) != 0) continue;
    std::wstring rest = path;
    if (i > 0) {
      // Undoes WithEntry exactly: "a;" plus "b" is "a;;b", and taking "b" out leaves "a;" again.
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
