// The PATH as a list of entries separated by ";", changed by one entry
// without touching anything else: what is added is taken out again to the
// byte, however long the PATH is.
#pragma once

#include <optional>
#include <string>

namespace tobrisk::setup {

// Whether the PATH already leads to `folder`: an entry that names it,
// without regard to case or a trailing backslash.
bool HasEntry(const std::wstring& path, const std::wstring& folder);

// The PATH with `entry` appended as its last entry.
std::wstring WithEntry(const std::wstring& path, const std::wstring& entry);

// The PATH without its last entry that is exactly `entry`, with the
// separator that went with it; nothing when there is no such entry.
std::optional<std::wstring> WithoutEntry(const std::wstring& path, const std::wstring& entry);

}  // namespace tobrisk::setup
