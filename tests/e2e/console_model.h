// What the console program writes to standard output for one input made
// of whole chunks, worked out one scan step at a time: the oracle that the
// end-to-end tests compare the program's bytes with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobrisk::testing {

struct ModelResult {
  std::string out;                   // the bytes on standard output
  std::vector<std::string> chunks;   // each extracted chunk's bytes
};

// `content` is the input (every chunk in it complete), `path` its name as
// given on the command line, `output_names` the names its outputs get;
// `step_counter` carries from one input to the next, as in the program.
ModelResult ModelConsoleRun(const std::string& content, const std::string& path,
                            const std::vector<std::string>& output_names,
                            std::int64_t& step_counter);

}  // namespace tobrisk::testing
