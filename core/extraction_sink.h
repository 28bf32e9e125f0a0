// The push interface through which ExtractFromFile reports. Each front end
// implements it once and renders the reports in its own way.
//
// For one call of ExtractFromFile the calls come in exactly this order:
//
//   missing input:  WriteLine(input-missing line)                and nothing else
//   otherwise:      FileStarted(path)
//                   ScanStarted()
//                   { ShowProgress(text) | WriteLine x3 per extracted chunk }*
//                   ScanEnded()
//                   ScanFinished()
//                   WriteLine(summary line)
//
// A failure cuts the sequence short: once ScanStarted has been called only
// ScanEnded follows (after the input has been closed) before the exception
// leaves ExtractFromFile; a failure while the input is being opened ends the
// sequence right after FileStarted.
//
// Texts carry no line end. A sink may throw from any operation; the failure
// then travels out of ExtractFromFile like any other, after the core has
// closed its files (and called ScanEnded if the scan had started, unless it
// was ScanEnded itself that threw).
#pragma once

#include <string>

namespace tobrisk {

class ExtractionSink {
 public:
  virtual ~ExtractionSink() = default;

  // A finished report line.
  virtual void WriteLine(const std::string& text) = 0;
  // The input exists and is about to be opened.
  virtual void FileStarted(const std::string& path) = 0;
  // The input has just been opened.
  virtual void ScanStarted() = 0;
  // A progress report: "Working [" + percentage + "%]".
  virtual void ShowProgress(const std::string& text) = 0;
  // The input has been closed; called on every path after ScanStarted.
  virtual void ScanEnded() = 0;
  // The scan ran to its end; called after ScanEnded, before the summary.
  virtual void ScanFinished() = 0;
};

}  // namespace tobrisk
