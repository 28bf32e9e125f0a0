// Which refusals of CREATE_NEW mean that an output's name is taken. Real
// Windows answers a name that is a folder with ERROR_ACCESS_DENIED, and
// Wine (which runs as root) never refuses a folder that forbids new files,
// so the rule is tested here as a table of the system's answers.
#include "core/win32/win32_create_error.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

constexpr DWORD kNothing = INVALID_FILE_ATTRIBUTES;

TEST(Win32CreateError, AccessDeniedIsATakenNameOnlyWhereAFolderHasTheName) {
  const struct {
    DWORD error;
    DWORD attributes;
    bool taken;
  } cases[] = {
      {ERROR_FILE_EXISTS, kNothing, true},
      {ERROR_ALREADY_EXISTS, kNothing, true},
      {ERROR_FILE_EXISTS, FILE_ATTRIBUTE_DIRECTORY, true},  // Wine, for a folder
      // Real Windows, for a folder under the name (a read-only or hidden
      // one as well).
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, true},
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, true},
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, true},
      // A folder that forbids new files: nothing has the name, and every
      // next number would be refused alike, so the search must end here.
      {ERROR_ACCESS_DENIED, kNothing, false},
      {ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_ARCHIVE, false},
      // Other refusals are the create error, whatever the name holds.
      {ERROR_SHARING_VIOLATION, FILE_ATTRIBUTE_DIRECTORY, false},
      {ERROR_PATH_NOT_FOUND, kNothing, false},
      {ERROR_FILENAME_EXCED_RANGE, kNothing, false},
      {ERROR_DISK_FULL, kNothing, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameTakenAtCreation(c.error, c.attributes), c.taken)
        << "error " << c.error << ", attributes " << c.attributes;
  }
}

}  // namespace
}  // namespace tobrisk
