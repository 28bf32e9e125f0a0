#include "console/report_keeping_file_system.h"

#include <utility>

namespace tobrisk {
namespace {

// A read means that the copy goes on (or the scan does): the last write
// was not a chunk's last.
class ReleasingInput final : public InputFile {
 public:
  ReleasingInput(std::unique_ptr<InputFile> file, OutputWriter& out)
      : file_(std::move(file)), out_(out) {}

  IoStatus Length(std::int64_t* length) override { return file_->Length(length); }
  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    out_.Release();
    return file_->ReadAt(offset, buffer, count, got);
  }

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
