// The paths that tobrisk-gui is given on its command line.
#pragma once

#include <string>
#include <vector>

namespace tobrisk {

// The paths of the program's command line: every argument after the
// program's name in `argv` (Qt is given none of them), byte for byte as
// the console program takes its own, so that a name that is not valid in
// the locale's encoding still names its file. Empty arguments are left
// out by the rule both Linux programs share (ArgumentsAfterProgramName).
std::vector<std::string> CommandLineFiles(int argc, const char* const* argv);

}  // namespace tobrisk
