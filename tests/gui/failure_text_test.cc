/*
 * Runs FailureBoxText over a table of messages whose last bytes lie on both sides of code 46, the
 * full stop itself, plus the empty message, which has no last byte.
 */
#include "gui/failure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrisk {
namespace {

// The \xE9 case needs an unsigned comparison: the byte is 233, but -23 where char is signed, which
// would count as below 46 and add no stop.
TEST(FailureBoxTextTest, AddsAFullStopAfterALastCharacterAboveCode46) {
  const struct {
    std::string message;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"Stream read error", "Stream read error."},
      {"Cannot open file \"C:\\a.jpg\". Sharing violation",
       "Cannot open file \"C:\\a.jpg\". Sharing violation."},
      {"ends in a digit 7", "ends in a digit 7."},
      {"ends in a slash/", "ends in a slash/."},              // code 47
      {"ends in an accent \xE9", "ends in an accent \xE9."},  // upper half
      {"Already stopped.", "Already stopped."},               // code 46
      {"Shouted!", "Shouted!"},
      {"(bracketed)", "(bracketed)"},
      {"dash-", "dash-"},  // code 45
      {"trailing blank ", "trailing blank "},
      {"line end\n", "line end\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureBoxText(c.message), c.shown) << c.message;
  }
}

}  // namespace
}  // namespace tobrisk
