// The file services the console hands the core: the platform's, with
// inputs and outputs that tell the chunk report hold (chunk_report_hold.h)
// of each read, view, write, copy and close, so that an interruption never
// comes between a chunk's last byte and its report lines.
#pragma once

#include <memory>
#include <string>

#include "console/chunk_report_hold.h"
#include "console/output_writer.h"
#include "core/file_system.h"
#include "core/forwarding_file_system.h"

namespace tobrisk {

class ReportKeepingFileSystem final : public ForwardingFileSystem {
 public:
  ReportKeepingFileSystem(FileSystem& files, OutputWriter& out)
      : ForwardingFileSystem(files), hold_(out) {}

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override;

 private:
  ChunkReportHold hold_;
};

}  // namespace tobrisk
