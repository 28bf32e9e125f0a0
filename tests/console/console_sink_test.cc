#include "console/console_sink.h"

#include <gtest/gtest.h>

#include "tests/console/fake_standard_output.h"

namespace tobrisk {
namespace {

TEST(ConsoleSink, RendersEachReportAsItsBytes) {
  test_support::FakeStandardOutput device;
  OutputWriter out(device, "\r\n");
  ConsoleSink sink(out);
  sink.FileStarted("x.jpg");
  sink.ScanStarted();
  sink.ShowProgress("Working [50%]");
  sink.WriteLine("Signature found.");
  sink.ScanEnded();
  sink.ScanFinished();
  EXPECT_EQ(device.writes, (std::vector<std::string>{"Working [50%]", "\r", "Signature found.\r\n",
                                                     "\r", "Working [100%]", "\r\n"}));
}

// For a terminal, the control characters of report lines (they come from
// paths) are '?'; the sink's own carriage returns and line ends stay, and
// without masking every byte goes as it is.
TEST(ConsoleSink, MasksControlCharactersOfReportLinesOnlyWhenAsked) {
  const std::string line = "Extracted: a\x1b]0;x\a\r\nb\x7f_1.wav";
  for (const bool mask : {true, false}) {
    test_support::FakeStandardOutput device;
    OutputWriter out(device, "\r\n");
    ConsoleSink sink(out, mask);
    sink.WriteLine(line);
    sink.ShowProgress("Working [50%]");
    EXPECT_EQ(device.writes,
              (std::vector<std::string>{mask ? "Extracted: a?]0;x???b?_1.wav\r\n" : line + "\r\n",
                                        "Working [50%]", "\r"}));
  }
}

}  // namespace
}  // namespace tobrisk
