// The paths that a Windows program was started with, as its command line
// brings them: from Explorer (Send To, files dropped on the program, a
// verb's "%1") and from a Command Prompt alike.
#pragma once

#include <string>
#include <vector>

namespace tobrisk {

// The arguments of the process's command line in its wide form, split by
// the splitter's rules (platform/command_line_splitter.h), each taken as
// an ANSI path that opens what the user named (AnsiPathOf): the ANSI form
// of the command line that the system also keeps has a look-alike for each
// character its code page lacks.
std::vector<std::string> CommandLinePaths();

}  // namespace tobrisk
