// Platform file services with the fast paths refused on demand: inputs that
// are "not mapped here" and outputs with "no kernel copy", as on a platform
// or a filesystem without them. Everything else is the platform's.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/file_system.h"
#include "tests/support/forwarding_file_system.h"

namespace tobrisk::test_support {

class RefusingFileSystem : public ForwardingFileSystem {
 public:
  RefusingFileSystem(FileSystem& real, bool refuse_views, bool refuse_kernel_copies)
      : ForwardingFileSystem(real),
        refuse_views_(refuse_views),
        refuse_kernel_copies_(refuse_kernel_copies) {}

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override;

 private:
  const bool refuse_views_;
  const bool refuse_kernel_copies_;
};

// An input that hands every operation to another one; a test overrides
// only the operations it changes.
class ForwardingInput : public InputFile {
 public:
  explicit ForwardingInput(std::unique_ptr<InputFile> real) : real_(std::move(real)) {}

  IoStatus Length(std::int64_t* length) override { return real_->Length(length); }
  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    return real_->ReadAt(offset, buffer, count, got);
  }
  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    return real_->View(offset, count);
  }
  bool FindTagInView(const std::uint8_t* data, std::size_t count, std::size_t* found) override {
    return real_->FindTagInView(data, count, found);
  }
  std::int64_t NextData(std::int64_t offset) override { return real_->NextData(offset); }
  std::int64_t NextHole(std::int64_t offset) override { return real_->NextHole(offset); }
  InputFile& Innermost() override { return real_->Innermost(); }

 protected:
  InputFile& real() { return *real_; }

 private:
  std::unique_ptr<InputFile> real_;
};

}  // namespace tobrisk::test_support
