// The PATH as a list of entries separated by ";", changed by one entry
// without touching anything else: what is added is taken out again to the
// byte, however long the PATH is.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tobrisk::setup {

// The folder that an entry of the PATH, its double quotes dropped, leads
// to as the system resolves it (its variables expanded, its short names
// made long); the entry itself where it cannot tell.
using ResolveEntry = std::function<std::wstring(const std::wstring&)>;

// Whether the PATH already leads to `folder`: an entry that names it,
// with its double quotes dropped (as Windows drops them when it searches
// the PATH), without regard to case or a trailing backslash, and, with
// `resolve`, once resolved.
bool HasEntry(const std::wstring& path, const std::wstring& folder);
bool HasEntry(const std::wstring& path, const std::wstring& folder, const ResolveEntry& resolve);

// The entry without its double quotes.
std::wstring Unquoted(const std::wstring& entry);

// `entry` with the variables of the 32-bit program folders, which a 32-bit
// program sees, named by those of the system's own (%ProgramFiles% by
// %ProgramW6432%, %CommonProgramFiles% by %CommonProgramW6432%, without
// regard to case): the machine's PATH is expanded for the system's native
// programs. Only where `native` says those variables exist (64-bit
// Windows).
std::wstring WithNativeProgramFolders(const std::wstring& entry, bool native);

// The PATH with `entry` appended as its last entry.
std::wstring WithEntry(const std::wstring& path, const std::wstring& entry);

// The PATH without its last entry that is exactly `entry`, with the
// separator that went with it; nothing when there is no such entry.
std::optional<std::wstring> WithoutEntry(const std::wstring& path, const std::wstring& entry);

}  // namespace tobrisk::setup
