// What the console program writes to standard output for one input, and the
// outputs it leaves, as the extraction model works them out: the oracle
// that the end-to-end tests compare the program's bytes with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobrisk::test_support {

struct ModelResult {
  std::string out;                  // the bytes on standard output
  std::vector<std::string> chunks;  // each output's bytes, in the order of the names
  std::string failure;              // the failure's kind name, empty for none
};

// `content` is the input, `path` its name as given on the command line,
// `output_names` the names its outputs get, in order (each name the model
// tries before the next of them counts as taken); `step_counter` carries
// from one input to the next, as in the program. An input whose chunk is
// cut short gives standard output up to the failure and the partial output.
ModelResult ModelConsoleRun(const std::string& content, const std::string& path,
                            const std::vector<std::string>& output_names,
                            std::int64_t& step_counter);

}  // namespace tobrisk::test_support
