/*
 * Withholds views of inputs and kernel copies to outputs, so that callers have to take their other
 * ways to read and copy. Each call goes to the real services first; a file is wrapped only when
 * there is one and the matching flag is set, and the real status is returned unchanged.
 */
#include "tests/support/refusing_file_system.h"

#include <utility>

namespace tobrisk::test_support {
namespace {

class UnmappedInput final : public ForwardingInputFile {
 public:
  using ForwardingInputFile::ForwardingInputFile;
  // Null is the answer for every range, even an empty one.
  const std::uint8_t* View(std::int64_t /*offset*/, std::size_t /*count*/) override {
    return nullptr;
  }
};

class OutputWithoutKernelCopy final : public ForwardingOutputFile {
 public:
  using ForwardingOutputFile::ForwardingOutputFile;
  KernelCopy CopyFrom(InputFile& /*input*/, std::int64_t /*offset*/, std::size_t /*count*/,
                      std::size_t* copied, IoStatus* /*status*/) override {
    *copied = 0;
    // Zero bytes copied along with this result leaves the whole range to the caller; the status is
    // not set.
    return KernelCopy::kNotSupported;
  }
};

}  // namespace

IoStatus RefusingFileSystem::OpenForReading(const std::string& path,
                                            std::unique_ptr<InputFile>* file) {
  std::unique_ptr<InputFile> opened;
  IoStatus status = real().OpenForReading(path, &opened);
  if (opened && refuse_views_) opened = std::make_unique<UnmappedInput>(std::move(opened));
  *file = std::move(opened);
  return status;
}

IoStatus RefusingFileSystem::CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) {
  std::unique_ptr<OutputFile> created;
  IoStatus status = real().CreateNew(path, &created);
  if (created && refuse_kernel_copies_) {
    created = std::make_unique<OutputWithoutKernelCopy>(std::move(created));
  }
  *file = std::move(created);
  return status;
}

}  // namespace tobrisk::test_support
