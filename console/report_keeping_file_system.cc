#include "console/report_keeping_file_system.h"

#include <utility>

namespace tobrisk {
namespace {

// A read or a view means that the copy goes on (or the scan does): the
// last write was not a chunk's last.
class ReleasingInput final : public InputFile {
 public:
  ReleasingInput(std::unique_ptr<InputFile> file, OutputWriter& out)
      : file_(std::move(file)), out_(out) {}

  IoStatus Length(std::int64_t* length) override { return file_->Length(length); }
  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    out_.Release();
    return file_->ReadAt(offset, buffer, count, got);
  }
  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    out_.Release();
    return file_->View(offset, count);
  }
  bool FindTagInView(const std::uint8_t* data, std::size_t count, std::size_t* found) override {
    return file_->FindTagInView(data, count, found);
  }
  std::int64_t NextData(std::int64_t offset) override { return file_->NextData(offset); }
  std::int64_t NextHole(std::int64_t offset) override { return file_->NextHole(offset); }
  InputFile& Innermost() override { return file_->Innermost(); }

 private:
  std::unique_ptr<InputFile> file_;
  OutputWriter& out_;
};

class HoldingOutput final : public OutputFile {
 public:
  HoldingOutput(std::unique_ptr<OutputFile> file, OutputWriter& out)
      : file_(std::move(file)), out_(out) {}

  // Closed first: an interruption that waited finds the file closed.
  ~HoldingOutput() override {
    file_.reset();
    out_.Release();
  }

  IoStatus Write(const void* data, std::size_t count) override {
    // An interruption since the last write takes effect before this one;
    // from its start this write may be the chunk's last.
    out_.Release();
    out_.Hold();
    return file_->Write(data, count);
  }

  // The system's copy into the output is held as a write is.
  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    out_.Release();
    out_.Hold();
    return file_->CopyFrom(input, offset, count, copied, status);
  }

  IoStatus Close() override {
    IoStatus closed = file_->Close();
    out_.Release();
    return closed;
  }

 private:
  std::unique_ptr<OutputFile> file_;
  OutputWriter& out_;
};

}  // namespace

Existence ReportKeepingFileSystem::TestExistence(const std::string& path) {
  return files_.TestExistence(path);
}

IoStatus ReportKeepingFileSystem::OpenForReading(const std::string& path,
                                                 std::unique_ptr<InputFile>* file) {
  std::unique_ptr<InputFile> opened;
  IoStatus status = files_.OpenForReading(path, &opened);
  if (opened) *file = std::make_unique<ReleasingInput>(std::move(opened), out_);
  return status;
}

IoStatus ReportKeepingFileSystem::CreateNew(const std::string& path,
                                            std::unique_ptr<OutputFile>* file) {
  std::unique_ptr<OutputFile> created;
  IoStatus status = files_.CreateNew(path, &created);
  if (created) *file = std::make_unique<HoldingOutput>(std::move(created), out_);
  return status;
}

std::string ReportKeepingFileSystem::FullPath(const std::string& path) {
  return files_.FullPath(path);
}

}  // namespace tobrisk
