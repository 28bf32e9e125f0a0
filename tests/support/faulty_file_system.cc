/*
 * Wraps the outputs of the real file services so that tests can make writes, kernel copies and
 * closes fail. CreateNew hands out a wrapper that takes its own copy of the capacity and the close
 * fault, so changing them later leaves open outputs as they were. The close counter is shared by
 * reference, so the file system must outlive its outputs.
 */
#include "tests/support/faulty_file_system.h"

#include <algorithm>
#include <cerrno>

#include "tests/support/files.h"

namespace tobrisk::test_support {
namespace {

class FaultyOutput : public OutputFile {
 public:
  FaultyOutput(std::unique_ptr<OutputFile> real, const FaultyFileSystem& faults, int& closes)
      : real_(std::move(real)),
        left_(faults.output_capacity),
        fail_close_(faults.fail_close),
        closes_(closes) {}
  ~FaultyOutput() override {
    if (real_) ++closes_;
  }

  IoStatus Write(const void* data, std::size_t count) override {
    if (left_ < 0) return real_->Write(data, count);
    // With a capacity of 10, a first write of 6 bytes succeeds and leaves 4; a second of 6 stores
    // 4 and then fails, as on a full disk.
    const auto take =
        static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(count)));
    if (take > 0) {
      if (IoStatus status = real_->Write(data, take); !status.ok()) return status;
    }
    left_ -= static_cast<std::int64_t>(take);
    return take == count ? IoStatus() : IoStatus::Failure(ENOSPC, "No space left on device");
  }

  // A copy by the system meets the same capacity.
  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    if (left_ < 0) return real_->CopyFrom(input, offset, count, copied, status);
    const auto take =
        static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(count)));
    *copied = 0;
    if (take > 0) {
      const KernelCopy result = real_->CopyFrom(input, offset, take, copied, status);
      // Counts only what was really copied, so a caller that carries on with Write meets the right
      // remainder.
      left_ -= static_cast<std::int64_t>(*copied);
      if (result != KernelCopy::kCopied || *copied < take) return result;
    }
    if (take == count) return KernelCopy::kCopied;
    *status = IoStatus::Failure(ENOSPC, "No space left on device");
    return KernelCopy::kFailed;
  }

  IoStatus Close() override {
    ++closes_;
    IoStatus closed = real_->Close();
    // With no real file left, the destructor does not count this close a second time.
    real_.reset();
    if (closed.ok() && fail_close_) return IoStatus::Failure(EIO, "Input/output error");
    return closed;
  }

 private:
  std::unique_ptr<OutputFile> real_;
  std::int64_t left_;
  const bool fail_close_;
  int& closes_;
};

}  // namespace

IoStatus FaultyFileSystem::CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) {
  if (names_taken_before_creation > 0) {
    --names_taken_before_creation;
    // Really puts a file under the name, so the creation below meets it as it would another run's.
    WriteFile(path, "taken by another run");
  }
  std::unique_ptr<OutputFile> output;
  IoStatus created = real().CreateNew(path, &output);
  if (!created.ok()) return created;
  *file = std::make_unique<FaultyOutput>(std::move(output), *this, closes);
  return created;
}

}  // namespace tobrisk::test_support
