// What one call of ExtractFromFile must do with a given input, worked out
// one scan step at a time from the rules alone, without the core's code:
// the fuzzer's oracle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tobrisk::fuzz {

struct ModelOutcome {
  // The sink's calls, in the form RecordingSink records them.
  std::vector<std::string> calls;
  // Every output created, by name, with the bytes it must hold.
  std::map<std::string, std::string> outputs;
  // The failure kind the call ends with, or empty for none.
  std::string failure;
  // StepCounter after the call.
  std::int64_t step_counter = 0;
};

// `content` is the input named `path`; `step_counter` is StepCounter
// before the call. `taken(name)` tells whether a file exists under an
// output name before the call; `is_folder(name)` whether a folder does.
ModelOutcome ModelExtraction(const std::string& path, const std::string& content,
                             std::int64_t step_counter,
                             const std::function<bool(const std::string&)>& taken,
                             const std::function<bool(const std::string&)>& is_folder);

}  // namespace tobrisk::fuzz
