// A sink that records every call as one text, in order, so tests can
// compare whole call sequences.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/extraction_sink.h"

namespace tobrisk::test_support {

class RecordingSink : public ExtractionSink {
 public:
  void WriteLine(const std::string& text) override { Record("WriteLine:" + text); }
  void FileStarted(const std::string& path) override { Record("FileStarted:" + path); }
  void ScanStarted() override { Record("ScanStarted"); }
  void ShowProgress(const std::string& text) override { Record("ShowProgress:" + text); }
  void ScanEnded() override { Record("ScanEnded"); }
  void ScanFinished() override { Record("ScanFinished"); }

  std::vector<std::string> calls;
  // Called with each record after it is stored; may throw to fail the call.
  std::function<void(const std::string&)> on_call;

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
  }
};

}  // namespace tobrisk::test_support
