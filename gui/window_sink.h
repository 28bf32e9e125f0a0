// The main window's rendering of the core's reports: report lines go to the
// log, progress texts to the status bar's progress panel, and each progress
// report lets the window answer its pending messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/extraction_sink.h"
#include "gui/form_view.h"

namespace tobrisk {

class WindowSink final : public ExtractionSink {
 public:
  // `selection` is the open dialog's list of files, read at each
  // FileStarted for the number of files in the run.
  WindowSink(FormView& view, const std::vector<std::string>& selection)
      : view_(view), selection_(selection) {}

  // The index, counted from 0, of the selected file being processed.
  void SetIndex(std::int32_t index) { index_ = index; }

  void WriteLine(const std::string& text) override;
  void FileStarted(const std::string& path) override;
  void ScanStarted() override;
  void ShowProgress(const std::string& text) override;
  void ScanEnded() override;
  void ScanFinished() override;

 private:
  FormView& view_;
  const std::vector<std::string>& selection_;
  std::int32_t index_ = 0;
};

}  // namespace tobrisk
