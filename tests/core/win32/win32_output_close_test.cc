// Closing an output on Windows: a close that the system refuses is the
// layer's failure, never a success. The handle is closed behind the
// layer's back first, so that CloseHandle fails as it does for a handle
// that is no longer valid.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/file_system.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::TempDir;

// The handle of this process that is open on the file `path`, looked for
// among the small handle values the system hands out; null when none is.
HANDLE HandleOpenOn(const std::string& path) {
  char wanted[MAX_PATH * 4];
  const DWORD wanted_length = GetFullPathNameA(path.c_str(), sizeof wanted, wanted, nullptr);
  for (std::uintptr_t value = 4; value < 64 * 1024; value += 4) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is such a number; each is tried.
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    if (GetFileType(handle) != FILE_TYPE_DISK) continue;
    char name[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleA(handle, name, sizeof name,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= sizeof name) continue;
    // The name comes back with the \\?\ prefix.
    std::string found(name, length);
    if (found.rfind("\\\\?\\", 0) == 0) found.erase(0, 4);
    if (lstrcmpiA(found.c_str(), std::string(wanted, wanted_length).c_str()) == 0) {
      return handle;
    }
  }
  return nullptr;
}

TEST(Win32OutputClose, CloseThatTheSystemRefusesIsAFailure) {
  TempDir dir;
  const std::string path = dir / "a.wav";
  std::unique_ptr<OutputFile> output;
  ASSERT_TRUE(PlatformFileSystem().CreateNew(path, &output).ok());
  ASSERT_TRUE(output->Write("RIFF", 4).ok());
  const HANDLE handle = HandleOpenOn(path);
  ASSERT_NE(handle, nullptr) << "no handle of this process is open on " << path;
  ASSERT_TRUE(CloseHandle(handle));
  const IoStatus closed = output->Close();
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(closed.code(), ERROR_INVALID_HANDLE);
  output.reset();
  EXPECT_EQ(ReadFile(path), "RIFF");
}

}  // namespace
}  // namespace tobrisk
