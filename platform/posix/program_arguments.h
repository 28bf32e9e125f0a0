// The arguments of a POSIX program's command line, as both Linux programs
// take them.
#pragma once

#include <string>
#include <vector>

namespace tobrisk {

// Every argument after the program's name in `argv`, byte for byte, but
// for the empty ones: an empty argument is what a stand-alone pair of
// double quotes gives on Windows, whose splitter drops it; so does this.
std::vector<std::string> ArgumentsAfterProgramName(int argc, const char* const* argv);

}  // namespace tobrisk
