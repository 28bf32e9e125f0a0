/*
 * Passes the arguments on as bytes, with no QString conversion in between.
 */
#include "gui/qt/command_line_files.h"

#include "platform/posix/program_arguments.h"

namespace tobrisk {

std::vector<std::string> CommandLineFiles(int argc, const char* const* argv) {
  return ArgumentsAfterProgramName(argc, argv);
}

}  // namespace tobrisk
