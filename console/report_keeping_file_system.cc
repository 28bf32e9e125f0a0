/*
 * Wraps each file the real file system opens, so that the hold hears of reads, views, writes and
 * copies before they start and of a close after it is done. Both open calls let the real file
 * system act first and return its status unchanged. The wrappers share their file system's one
 * hold by reference, so that file system must outlive them.
 */
#include "console/report_keeping_file_system.h"

#include <utility>

namespace tobrisk {
namespace {

class ReleasingInput final : public ForwardingInputFile {
 public:
  ReleasingInput(std::unique_ptr<InputFile> file, ChunkReportHold& hold)
      : ForwardingInputFile(std::move(file)), hold_(hold) {}

  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    hold_.InputReadBegins();
    return real().ReadAt(offset, buffer, count, got);
  }
  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    hold_.InputReadBegins();
    return real().View(offset, count);
  }

 private:
  ChunkReportHold& hold_;
};

class HoldingOutput final : public ForwardingOutputFile {
 public:
  HoldingOutput(std::unique_ptr<OutputFile> file, ChunkReportHold& hold)
      : ForwardingOutputFile(std::move(file)), hold_(hold) {}

  // Closed first: an interruption that waited finds the file closed.
  ~HoldingOutput() override {
    // The base class would destroy the real file only after this body, too late for the call
    // below.
    DestroyReal();
    hold_.OutputClosed();
  }

  IoStatus Write(const void* data, std::size_t count) override {
    hold_.OutputWriteBegins();
    return real().Write(data, count);
  }

  // The system's copy into the output is held as a write is.
  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    hold_.OutputWriteBegins();
    return real().CopyFrom(input, offset, count, copied, status);
  }

  IoStatus Close() override {
    IoStatus closed = real().Close();
    // Told even when the close failed; the destructor tells it again, so the hold hears twice of
    // an output closed here.
    hold_.OutputClosed();
    return closed;
  }

 private:
  ChunkReportHold& hold_;
};

}  // namespace

IoStatus ReportKeepingFileSystem::OpenForReading(const std::string& path,
                                                 std::unique_ptr<InputFile>* file) {
  std::unique_ptr<InputFile> opened;
  IoStatus status = real().OpenForReading(path, &opened);
  // When no file was opened, `*file` keeps what it held and only the status tells of the failure.
  if (opened) *file = std::make_unique<ReleasingInput>(std::move(opened), hold_);
  return status;
}

IoStatus ReportKeepingFileSystem::CreateNew(const std::string& path,
                                            std::unique_ptr<OutputFile>* file) {
  std::unique_ptr<OutputFile> created;
  IoStatus status = real().CreateNew(path, &created);
  if (created) *file = std::make_unique<HoldingOutput>(std::move(created), hold_);
  return status;
}

}  // namespace tobrisk
