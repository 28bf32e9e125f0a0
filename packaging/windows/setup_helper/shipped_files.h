// The files that this installer writes into the installation folder, as
// fixed when it was built. They are the only names that the installer may
// ever replace and the uninstaller may ever delete: the record in the
// folder (install_record.h) can only say which of them an earlier
// installation wrote and with which bytes, never add a name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tobrisk::setup {

// Relative to the installation folder, in the order that the record lists
// them. The console program has a folder of its own, the one on the PATH,
// so that the PATH leads to Tobrisk.exe and to no other program of ours.
inline constexpr std::array<std::wstring_view, 4> kShippedNames = {
    L"LICENSE.txt", L"README.txt", L"Tobrisk GUI.exe", L"bin\\Tobrisk.exe"};
inline constexpr std::wstring_view kCommandFolderName = L"bin";

// What earlier versions wrote that this one does not: an update deletes
// them when their bytes are still those recorded.
inline constexpr std::array<std::wstring_view, 1> kRetiredNames = {L"Tobrisk.exe"};

inline constexpr wchar_t kRecordName[] = L"Uninstall.dat";
inline constexpr wchar_t kUninstallerName[] = L"Uninstall.exe";

// Whether `name` is a plain name below a folder: one or more parts, split
// by "\", none of them empty, "." or "..", none with a drive, a stream
// (":"), a wildcard or a control character, none ending in "." or " "
// (which Windows drops, so that such a name is another one's alias).
// Rules out every root, drive, "\\server" and "\\?\" form.
bool IsPlainRelativeName(std::wstring_view name);

// Whether `name` is one that this installer writes or an earlier one
// wrote (the uninstaller among them), compared as Windows compares names.
bool IsOurName(std::wstring_view name);

// Whether a record that names these files can be one of ours: each name
// plain and ours, and none twice. A single other name makes the whole
// record foreign, so that nothing it says is acted on.
bool OnlyOurNames(const std::vector<std::wstring>& names);

// Whether two of our names are the same name, without regard to case.
bool SameOurName(std::wstring_view a, std::wstring_view b);

}  // namespace tobrisk::setup
