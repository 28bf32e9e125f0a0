// Which folders the installer takes as an installation folder, decided on
// the folder's full path (as GetFullPathNameW gives it), plain text that
// every platform can test.
#pragma once

#include <string_view>

namespace tobrisk::setup {

// Why the installer will not install into `full_path`, or empty when it
// will: the root of a drive or of a network share (the uninstaller would
// leave the installation's files among everything else there, and the
// PATH would lead to the drive's bin folder), a device or "\\?\" path, or
// a path that is not a full path.
std::wstring_view InstallFolderRefusal(std::wstring_view full_path);

}  // namespace tobrisk::setup
