// The console's rendering of the core's reports: every line and every
// progress text goes to standard output.
#pragma once

#include "console/output_writer.h"
#include "core/extraction_sink.h"

namespace tobrisk {

class ConsoleSink final : public ExtractionSink {
 public:
  explicit ConsoleSink(OutputWriter& out) : out_(out) {}

  void WriteLine(const std::string& text) override;
  void FileStarted(const std::string&) override {}
  void ScanStarted() override {}
  void ShowProgress(const std::string& text) override;
  void ScanEnded() override {}
  void ScanFinished() override;

 private:
  OutputWriter& out_;
};

}  // namespace tobrisk
