#include "core/format_percent.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tobrisk {
namespace {

struct PercentCase {
  std::int64_t position;
  std::int64_t size;
  const char* text;
};

TEST(FormatPercent, RoundsHalfUpAndGivesEmptyTextForZero) {
  const PercentCase cases[] = {
      {0, 100, ""},  // zero is the empty text
      {0, 5, ""},
      {1, 300, ""},   // 0.33 rounds to zero
      {1, 200, "1"},  // exactly one half rounds up
      {1, 201, ""},   // just below one half
      {2, 3, "67"},
      {1, 3, "33"},
      {199, 200, "100"},   // 99.5 shows as 100 while still scanning
      {1989, 2000, "99"},  // 99.45
      {995, 1000, "100"},
      {994, 1000, "99"},
      {50, 100, "50"},
      {1020 / 30, 1020, "3"},
      {INT64_C(3221225472), INT64_C(4294967296), "75"},  // beyond 32 bits
      {INT64_C(4611686018427387903), INT64_C(4611686018427387904), "100"},
      {INT64_C(2305843009213693952), INT64_C(4611686018427387904), "50"},
  };
  for (const PercentCase& c : cases) {
    EXPECT_EQ(FormatPercent(c.position, c.size), c.text) << c.position << " of " << c.size;
  }
}

}  // namespace
}  // namespace tobrisk
