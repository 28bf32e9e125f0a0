#include "console/console_sink.h"

#include <gtest/gtest.h>

#include "tests/console/fake_standard_output.h"

namespace tobrisk {
namespace {

TEST(ConsoleSink, RendersEachReportAsItsBytes) {
  testing::FakeStandardOutput device;
  OutputWriter out(device);
  ConsoleSink sink(out);
  sink.FileStarted("x.jpg");
  sink.ScanStarted();
  sink.ShowProgress("Working [50%]");
  sink.WriteLine("Signature found.");
  sink.ScanEnded();
  sink.ScanFinished();
  EXPECT_EQ(device.writes,
            (std::vector<std::string>{"Working [50%]", "\r", "Signature found.\r\n",
                                      "\r", "Working [100%]", "\r\n"}));
}

}  // namespace
}  // namespace tobrisk
