// The folder that the installer's command line asks for with /D=, read
// from the command line as it was given. NSIS reads /D= itself only
// unquoted, last, and when it can use the folder; it passes over one in
// quotes (as PowerShell's Start-Process, deployment tools and Wine pass an
// argument with a blank) and one it cannot use, and then installs into
// another folder unasked. Plain text that every platform can test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobrisk::setup {

// The folder of the first /D= on `command_line` (the whole command line,
// the program's name first), or nothing when there is none:
//   /D=C:\My Tools         NSIS's form: the rest of the line, blanks and all
//   /D="C:\My Tools"       the same, the quotes around the folder dropped
//   "/D=C:\My Tools"       the whole argument in quotes
// Blanks at the end are dropped, as Windows drops them from a name. An
// empty folder is a folder asked for too: the installer refuses it.
std::optional<std::wstring> FolderOption(std::wstring_view command_line);

}  // namespace tobrisk::setup
