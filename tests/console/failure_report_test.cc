/*
 * Pins the exact text that ComposeFailureReport builds: kind, module and address on one line and
 * the message on the next, in the line end passed in.
 */
#include "console/failure_report.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

TEST(FailureReport, TwoLinesWithKindModuleAddressAndMessage) {
  for (const std::string line_end : {"\r\n", "\n"}) {
    std::string expected = "Exception EReadError in module tobrisk at 00001A2B." + line_end;
    expected += "Stream read error.";
    expected += line_end;
    EXPECT_EQ(ComposeFailureReport("EReadError", "tobrisk", 0x1A2B, "Stream read error", line_end),
              expected);
  }
}

TEST(FailureReport, FinalDotOnlyWhenTheMessageLacksOne) {
  // Only a dot counts as a final stop, so a bang still gets one; an empty message gets none.
  const std::pair<const char*, const char*> cases[] = {
      {"Stream read error", "Stream read error."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Ends with a bang!", "Ends with a bang!."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ComposeFailureReport("EFOpenError", "Tobrisk.exe", 0xDEADBEEF, message, "\r\n"),
              std::string("Exception EFOpenError in module Tobrisk.exe at DEADBEEF.\r\n") + shown +
                  "\r\n")
        << message;
  }
}

TEST(FailureReport, CutAfter1024Characters) {
  const std::string message(2000, 'm');
  const std::string report = ComposeFailureReport("EFCreateError", "tobrisk", 0, message, "\r\n");
  ASSERT_EQ(report.size(), kFailureReportLimit);
  // The first line and its line end take 56 characters, so 968 of the 2000 m's fit and the closing
  // dot and line end are cut.
  EXPECT_EQ(report.substr(0, 57), "Exception EFCreateError in module tobrisk at 00000000.\r\nm");
  EXPECT_EQ(report.back(), 'm');
}

}  // namespace
}  // namespace tobrisk
