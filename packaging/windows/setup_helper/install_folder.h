// Which folders the installer takes as an installation folder, decided on
// the folder as given and on its full path (as GetFullPathNameW gives it),
// plain text that every platform can test.
#pragma once

#include <cstddef>
#include <string_view>

namespace tobrisk::setup {

// The longest path, in characters, that the installer writes and that the
// programs take without a "\\?\" prefix: MAX_PATH less its NUL. A longer
// one is where the system's calls of fixed length (the current folder that
// the installer sets, the programs' own module names) give out.
inline constexpr std::size_t kLongestPath = 259;

// Why the installer will not install into the folder given as `given` (on
// the folder page or with /D=) before it is made full, or empty when it
// will: anything that is not a full path, such as "Tobrisk", "C:Tobrisk"
// or "C:", which Windows would take relative to a current folder.
std::wstring_view GivenFolderRefusal(std::wstring_view given);

// Why the installer will not install into `full_path`, or empty when it
// will: the root of a drive or of a network share (the uninstaller would
// leave the installation's files among everything else there, and the
// PATH would lead to the drive's bin folder), a device or "\\?\" path, a
// path that is not a full path; a character that would change what the
// folder's PATH entry means (";" parts the PATH, "%" is expanded, a
// double quote is dropped) or what a verb's command line means, or that
// Windows does not take in a name, a ":" other than the drive's, a part
// that is empty or that ends in "." or " " (which Windows drops, so that
// the folder would be another one's alias); and a folder whose longest
// installed path would be longer than kLongestPath.
std::wstring_view InstallFolderRefusal(std::wstring_view full_path);

}  // namespace tobrisk::setup
