#include "console/report_keeping_file_system.h"

#include <utility>

namespace tobrisk {
namespace {

// A read or a view means that the copy goes on (or the scan does): the
// last write was not a chunk's last.
class ReleasingInput final : public ForwardingInputFile {
 public:
  ReleasingInput(std::unique_ptr<InputFile> file, OutputWriter& out)
      : ForwardingInputFile(std::move(file)), out_(out) {}

  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    out_.Release();
    return real().ReadAt(offset, buffer, count, got);
  }
  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    out_.Release();
    return real().View(offset, count);
  }

 private:
  OutputWriter& out_;
};

class HoldingOutput final : public ForwardingOutputFile {
 public:
  HoldingOutput(std::unique_ptr<OutputFile> file, OutputWriter& out)
      : ForwardingOutputFile(std::move(file)), out_(out) {}

  // Closed first: an interruption that waited finds the file closed.
  ~HoldingOutput() override {
    DestroyReal();
    out_.Release();
  }

  IoStatus Write(const void* data, std::size_t count) override {
    // An interruption since the last write takes effect before this one;
    // from its start this write may be the chunk's last.
    out_.Release();
    out_.Hold();
    return real().Write(data, count);
  }

  // The system's copy into the output is held as a write is.
  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    out_.Release();
    out_.Hold();
    return real().CopyFrom(input, offset, count, copied, status);
  }

  IoStatus Close() override {
    IoStatus closed = real().Close();
    out_.Release();
    return closed;
  }

 private:
  OutputWriter& out_;
};

}  // namespace

IoStatus ReportKeepingFileSystem::OpenForReading(const std::string& path,
                                                 std::unique_ptr<InputFile>* file) {
  std::unique_ptr<InputFile> opened;
  IoStatus status = real().OpenForReading(path, &opened);
  if (opened) *file = std::make_unique<ReleasingInput>(std::move(opened), out_);
  return status;
}

IoStatus ReportKeepingFileSystem::CreateNew(const std::string& path,
                                            std::unique_ptr<OutputFile>* file) {
  std::unique_ptr<OutputFile> created;
  IoStatus status = real().CreateNew(path, &created);
  if (created) *file = std::make_unique<HoldingOutput>(std::move(created), out_);
  return status;
}

}  // namespace tobrisk
