/*
 * Copies the arguments from index 1 on, skipping null pointers too; an `argc` of 0 gives an empty
 * list.
 */
#include "platform/posix/program_arguments.h"

namespace tobrisk {

std::vector<std::string> ArgumentsAfterProgramName(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  }
  return arguments;
}

}  // namespace tobrisk
