// Which errors of the attribute query mean that nothing is there. Wine
// runs as root and never gives ERROR_ACCESS_DENIED, so the rule is tested
// here, code by code, rather than on files.
#include "core/win32/win32_existence.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

TEST(Win32Existence, OnlyErrorsThatSayNothingIsThereMeanMissing) {
  const struct {
    DWORD error;
    Existence expected;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, Existence::kMissing},
      {ERROR_PATH_NOT_FOUND, Existence::kMissing},
      {ERROR_INVALID_NAME, Existence::kMissing},
      // Something may be there that this user may not look at.
      {ERROR_ACCESS_DENIED, Existence::kUnknown},
      {ERROR_FILENAME_EXCED_RANGE, Existence::kUnknown},
      {ERROR_SHARING_VIOLATION, Existence::kUnknown},
      {ERROR_CANT_RESOLVE_FILENAME, Existence::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExistenceAfterAttributeError(c.error), c.expected) << "error " << c.error;
  }
}

}  // namespace
}  // namespace tobrisk
