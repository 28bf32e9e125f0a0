#include "tests/support/faulty_file_system.h"

#include <algorithm>

namespace tobrisk::testing {
namespace {

class FaultyOutput : public OutputFile {
 public:
  FaultyOutput(std::unique_ptr<OutputFile> real, const FaultyFileSystem& faults,
               int& closes)
      : real_(std::move(real)),
        left_(faults.output_capacity),
        fail_close_(faults.fail_close),
        closes_(closes) {}
  ~FaultyOutput() override {
    if (real_) ++closes_;
  }

  bool Write(const void* data, std::size_t count) override {
    if (left_ < 0) return real_->Write(data, count);
    const auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(left_, static_cast<std::int64_t>(count)));
    if (take > 0 && !real_->Write(data, take)) return false;
    left_ -= static_cast<std::int64_t>(take);
    return take == count;
  }

  bool Close() override {
    ++closes_;
    const bool closed = real_->Close();
    real_.reset();
    return closed && !fail_close_;
  }

 private:
  std::unique_ptr<OutputFile> real_;
  std::int64_t left_;
  const bool fail_close_;
  int& closes_;
};

}  // namespace

std::unique_ptr<OutputFile> FaultyFileSystem::CreateNew(const std::string& path,
                                                        std::string* error_text) {
  std::unique_ptr<OutputFile> output = real_.CreateNew(path, error_text);
  if (!output) return output;
  return std::make_unique<FaultyOutput>(std::move(output), *this, closes);
}

}  // namespace tobrisk::testing
