#include "tests/support/faulty_file_system.h"

#include <algorithm>

namespace tobrisk::testing {
namespace {

class LimitedOutput : public OutputFile {
 public:
  LimitedOutput(std::unique_ptr<OutputFile> real, std::int64_t capacity)
      : real_(std::move(real)), left_(capacity) {}

  bool Write(const void* data, std::size_t count) override {
    if (left_ < 0) return real_->Write(data, count);
    const auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(left_, static_cast<std::int64_t>(count)));
    if (take > 0 && !real_->Write(data, take)) return false;
    left_ -= static_cast<std::int64_t>(take);
    return take == count;
  }

 private:
  std::unique_ptr<OutputFile> real_;
  std::int64_t left_;
};

}  // namespace

std::unique_ptr<OutputFile> FaultyFileSystem::CreateNew(const std::string& path,
                                                        std::string* error_text) {
  std::unique_ptr<OutputFile> output = real_.CreateNew(path, error_text);
  if (!output) return output;
  return std::make_unique<LimitedOutput>(std::move(output), output_capacity);
}

}  // namespace tobrisk::testing
