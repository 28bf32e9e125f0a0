// The console's failure report taken apart, for tests that check its pieces.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tobrisk::testing {

struct Report {
  std::string kind;
  std::string module;
  std::string message;
};

// Parses "Exception K in module M at XXXXXXXX." CR LF "message" CR LF CR LF.
inline ::testing::AssertionResult ParseReport(const std::string& err, Report* report) {
  static const std::regex form(
      "Exception (\\w+) in module (.+) at [0-9A-F]{8}\\.\r\n([^\r\n]*)\r\n\r\n");
  std::smatch match;
  if (!std::regex_match(err, match, form)) {
    return ::testing::AssertionFailure() << "not a failure report: " << err;
  }
  *report = Report{match[1], match[2], match[3]};
  return ::testing::AssertionSuccess();
}

}  // namespace tobrisk::testing
