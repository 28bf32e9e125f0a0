// The PATH of all users: the value Path of
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment, read
// and written whole, whatever its length, with its type kept (as a rule
// REG_EXPAND_SZ) and the bytes after its text left as they were.
#pragma once

#include <string>

namespace tobrisk::setup {

enum class PathChange { kChanged, kUnchanged, kFailed };

// Appends `folder` unless the PATH already leads there.
PathChange AddToMachinePath(const std::wstring& folder);
// Takes out the last entry that is exactly `folder`.
PathChange RemoveFromMachinePath(const std::wstring& folder);

}  // namespace tobrisk::setup
