// Standard output on Windows: the handle's kind decides between flushing
// and buffering, and failures carry the system's error codes.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/in_out_error.h"
#include "console/standard_output.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using Kind = StandardOutput::Kind;

// Points the process's standard output at a handle for one test.
class StandardOutputRedirect {
 public:
  // The handle in place beforehand is saved so that the destructor can put it back when the scope
  // ends, also after a failed ASSERT returns early. The redirect does not own the handle it is
  // given: the test closes that itself.
  explicit StandardOutputRedirect(HANDLE handle) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
  }
  ~StandardOutputRedirect() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

 private:
  HANDLE saved_;
};

IoStatus OpenAs(HANDLE handle, Kind* kind) {
  // The redirect ends when this function returns, so the caller's expectations already run with
  // the process's own standard output back in place.
  StandardOutputRedirect redirect(handle);
  return ProcessStandardOutput().Open(kind);
}

TEST(Win32StandardOutput, KindOfTheHandle) {
  test_support::TempDir dir;
  const std::string path = dir / "out.txt";
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  // NUL is a character device to Windows although it is no console, so the third kind can be
  // tested without a console window.
  const HANDLE device =
      CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  Kind kind;
  EXPECT_TRUE(OpenAs(file, &kind).ok());
  EXPECT_EQ(kind, Kind::kDiskFile);
  EXPECT_TRUE(OpenAs(write_end, &kind).ok());
  EXPECT_EQ(kind, Kind::kPipe);
  EXPECT_TRUE(OpenAs(device, &kind).ok());
  EXPECT_EQ(kind, Kind::kCharacterDevice);
  CloseHandle(file);
  CloseHandle(read_end);
  CloseHandle(write_end);
  CloseHandle(device);
}

TEST(Win32StandardOutput, MissingHandleIsCode105) {
  // GetStdHandle gives null when the process has no such handle and INVALID_HANDLE_VALUE when the
  // call fails; both have to end in the same code.
  for (const HANDLE handle : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    Kind kind;
    // Cleared so that an error left on the thread by an earlier call cannot supply the code.
    SetLastError(0);
    const IoStatus status = OpenAs(handle, &kind);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.kind(), IoStatus::Kind::kInOutCode);
    EXPECT_EQ(status.code(), kInvalidHandleCode);
    EXPECT_EQ(status.text(), "I/O error 105");
  }
}

TEST(Win32StandardOutput, WritesReachTheFileWhole) {
  test_support::TempDir dir;
  const std::string path = dir / "out.txt";
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  {
    StandardOutputRedirect redirect(file);
    Kind kind;
    ASSERT_TRUE(ProcessStandardOutput().Open(&kind).ok());
    // A CR LF pair, bytes above 7F and a lone CR would show a translation of line ends or
    // characters. With the 70000 letters the write is 70009 bytes long, and all of them have to
    // arrive from one call.
    const std::string bytes = "line\r\n\x9A\xE1\r" + std::string(70000, 'z');
    EXPECT_TRUE(ProcessStandardOutput().Write(bytes.data(), bytes.size()).ok());
    // Closed before reading back, since a reader that does not share write access cannot open the
    // file while this handle is open.
    CloseHandle(file);
    EXPECT_EQ(test_support::ReadFile(path), bytes);
  }
}

TEST(Win32StandardOutput, PipeWithoutReaderGivesTheSystemCode) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  // With the read end gone the write end is still a valid handle, so Open succeeds and the failure
  // first shows at Write.
  CloseHandle(read_end);
  {
    StandardOutputRedirect redirect(write_end);
    Kind kind;
    ASSERT_TRUE(ProcessStandardOutput().Open(&kind).ok());
    const IoStatus status = ProcessStandardOutput().Write("abc", 3);
    EXPECT_FALSE(status.ok());
    // The text has the same form as for a missing handle, so the kind is what tells a system code,
    // here ERROR_NO_DATA (232), from an in/out code such as 105.
    EXPECT_EQ(status.kind(), IoStatus::Kind::kSystemError);
    EXPECT_EQ(status.code(), ERROR_NO_DATA);
    EXPECT_EQ(status.text(), "I/O error 232");
  }
  CloseHandle(write_end);
}

}  // namespace
}  // namespace tobrisk
