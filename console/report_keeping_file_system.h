// The file services the console hands the core: the platform's, with
// outputs that keep an interruption from coming between a chunk's last
// byte and its report lines.
//
// Nothing tells which write to an output is a chunk's last, so each one
// counts as the last until the copy goes on: from the start of a write to
// an output (or of a copy into it by the system) until the next read or write begins, the output
// closes, or the sink has handed on the chunk's "Extracted:" line and releases the hold
// (OutputWriter::Release), an interruption waits. One that comes during
// the copy therefore ends the run before the next read or block, leaving
// the partial output without lines; one that comes after the last block
// ends it once the chunk's three lines are handed on. It never waits for
// more than one write and three lines.
#pragma once

#include <memory>
#include <string>

#include "console/output_writer.h"
#include "core/file_system.h"
#include "core/forwarding_file_system.h"

namespace tobrisk {

class ReportKeepingFileSystem final : public ForwardingFileSystem {
 public:
  ReportKeepingFileSystem(FileSystem& files, OutputWriter& out)
      : ForwardingFileSystem(files), out_(out) {}

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override;

 private:
  OutputWriter& out_;
};

}  // namespace tobrisk
