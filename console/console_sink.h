// The console's rendering of the core's reports: every line and every
// progress text goes to standard output.
#pragma once

#include "console/chunk_report_hold.h"
#include "console/output_writer.h"
#include "core/extraction_sink.h"

namespace tobrisk {

class ConsoleSink final : public ExtractionSink {
 public:
  // With `mask_control_characters`, for a terminal, the control characters
  // of report lines, which come only from paths, are shown as '?'
  // (terminal_text.h); otherwise every byte goes as it is.
  explicit ConsoleSink(OutputWriter& out, bool mask_control_characters = false)
      : out_(out), hold_(out), mask_control_characters_(mask_control_characters) {}

  void WriteLine(const std::string& text) override;
  void FileStarted(const std::string&) override {}
  void ScanStarted() override {}
  void ShowProgress(const std::string& text) override;
  void ScanEnded() override {}
  void ScanFinished() override;

 private:
  OutputWriter& out_;
  ChunkReportHold hold_;
  const bool mask_control_characters_;
};

}  // namespace tobrisk
