// The console's failure report taken apart, for tests that check its pieces.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/expected_output.h"
#include "tests/e2e/program_runner.h"

namespace tobrisk::test_support {

struct Report {
  std::string kind;
  std::string module;
  std::string message;
};

// Parses "Exception K in module M at XXXXXXXX." "message" and a blank
// line, each line ended by the build's line end.
inline ::testing::AssertionResult ParseReport(const std::string& err, Report* report) {
  const std::string end = LineEnd();
  const std::regex form("Exception (\\w+) in module (.+) at [0-9A-F]{8}\\." + end + "([^\r\n]*)" +
                        end + end);
  std::smatch match;
  if (!std::regex_match(err, match, form)) {
    return ::testing::AssertionFailure() << "not a failure report: " << err;
  }
  *report = Report{match[1], match[2], match[3]};
  return ::testing::AssertionSuccess();
}

// The run ended by itself with exit code 1 and the failure report of the
// given kind and message, the message with its final dot.
inline void ExpectFailureReport(const RunResult& result, const std::string& kind,
                                const std::string& message) {
  EXPECT_EQ(result.term_signal, 0);
  EXPECT_EQ(result.exit_code, 1);
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, kind);
  EXPECT_EQ(report.module, ModuleName());
  EXPECT_EQ(report.message, message);
}

}  // namespace tobrisk::test_support
