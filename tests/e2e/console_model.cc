#include "tests/e2e/console_model.h"

#include <stdexcept>

#include "tests/e2e/expected_output.h"
#include "tests/support/extraction_model.h"

namespace tobrisk::test_support {

ModelResult ModelConsoleRun(const std::string& content, const std::string& path,
                            const std::vector<std::string>& output_names,
                            std::int64_t& step_counter) {
  // The names are handed out in order: every other name the model tries
  // counts as taken. A bound on the names passed over keeps a case with
  // fewer names than chunks from searching forever.
  std::size_t next = 0;
  std::size_t passed_over = 0;
  const auto taken = [&](const std::string& name) {
    if (next < output_names.size() && name == output_names[next]) {
      ++next;
      passed_over = 0;
      return false;
    }
    if (++passed_over > 100000) {
      throw std::out_of_range("ModelConsoleRun: no output name left for a chunk of " + path);
    }
    return true;
  };
  const ModelOutcome model = ModelExtraction(path, content, step_counter, taken, LineEnd());
  step_counter = model.step_counter;
  ModelResult result{model.console, {}, model.failure};
  for (std::size_t i = 0; i < next; ++i) result.chunks.push_back(model.outputs.at(output_names[i]));
  return result;
}

}  // namespace tobrisk::test_support
