// The Win32 file layer's own rules: sharing modes, exclusive creation,
// wildcard existence, full paths, 64-bit positions and devices as inputs.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/forwarding_file_system.h"
#include "core/step_counter.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;
using Calls = std::vector<std::string>;

// What the system says about an error code, as the messages carry it.
std::string SystemText(DWORD code) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  return TrimSystemText(text);
}

std::string FullPathOf(const std::string& path) {
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return std::string(full, length);
}

// A handle of this test's own, as another process would hold it.
class Holder {
 public:
  Holder(const std::string& path, DWORD access, DWORD disposition = OPEN_EXISTING)
      : handle_(CreateFileA(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr)),
        error_(GetLastError()) {}
  ~Holder() { Release(); }
  void Release() {
    if (ok()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD error() const { return error_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
  DWORD error_;
};

class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { StepCounter = 0; }

  TempDir dir_;
  RecordingSink sink_;
  FileSystem& files_ = PlatformFileSystem();
};

TEST_F(Win32FileSystemTest, InputOpenForWritingElsewhereGivesTheOpenError) {
  const std::string path = dir_ / "held.jpg";
  WriteFile(path, MakeWave(8000, 1, 8, 4));
  Holder writer(path, GENERIC_WRITE);
  ASSERT_TRUE(writer.ok());
  try {
    ExtractFromFile(path, sink_);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot open file \"" + FullPathOf(path) + "\". " +
                                     SystemText(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(sink_.calls, Calls{"FileStarted:" + path});

  // A reader elsewhere is no obstacle.
  writer.Release();
  Holder reader(path, GENERIC_READ);
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(ExtractFromFile(path, sink_), 1);
}

TEST_F(Win32FileSystemTest, OpenInputLetsOthersReadButNotWrite) {
  const std::string path = dir_ / "input.jpg";
  WriteFile(path, MakeWave(8000, 1, 8, 4));
  bool checked = false;
  sink_.on_call = [&](const std::string& call) {
    if (call != "ScanStarted") return;
    checked = true;
    EXPECT_TRUE(Holder(path, GENERIC_READ).ok());
    const Holder writer(path, GENERIC_WRITE);
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  };
  EXPECT_EQ(ExtractFromFile(path, sink_), 1);
  EXPECT_TRUE(checked);
}

TEST_F(Win32FileSystemTest, OpenOutputIsSharedWithNobody) {
  const std::string path = dir_ / "input.jpg";
  WriteFile(path, MakeWave(8000, 1, 8, 4));
  const std::string output = dir_ / "input_1.wav";
  bool checked = false;
  sink_.on_call = [&](const std::string& call) {
    if (call != "WriteLine:Extracted: " + output) return;
    checked = true;
    const Holder reader(output, GENERIC_READ);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  };
  EXPECT_EQ(ExtractFromFile(path, sink_), 1);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(Holder(output, GENERIC_READ).ok());
}

// File services whose existence test is beaten by another process: right
// after the test has found the first name free, a file appears under it.
class RacedFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  Existence TestExistence(const std::string& path) override {
    const Existence found = real().TestExistence(path);
    if (found == Existence::kMissing && !raced_) {
      raced_ = true;
      WriteFile(path, "appeared");
    }
    return found;
  }

 private:
  bool raced_ = false;
};

TEST_F(Win32FileSystemTest, FileThatAppearedAfterTheExistenceTestIsNeverReplaced) {
  const std::string path = dir_ / "photo.jpg";
  const std::string wave = MakeWave(8000, 1, 8, 4);
  WriteFile(path, wave);
  RacedFileSystem raced(files_);
  // The name is taken after all: passed over, and the next one created.
  EXPECT_EQ(ExtractFromFile(path, sink_, raced), 1);
  EXPECT_EQ(ReadFile(dir_ / "photo_1.wav"), "appeared");
  EXPECT_EQ(ReadFile(dir_ / "photo_2.wav"), wave);
}

// CREATE_NEW tells a name taken by a file or a folder from every other
// failure, and keeps the system's text. Windows answers a folder with
// "access denied", Wine with "file exists"; either way it is taken.
TEST_F(Win32FileSystemTest, CreationTellsATakenNameFromOtherFailures) {
  WriteFile(dir_ / "file.wav", "x");
  ASSERT_TRUE(CreateDirectoryA((dir_ / "folder.wav").c_str(), nullptr));
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dir_ / "file.wav", true},
      {dir_ / "folder.wav", true},
      {dir_ / "missing\\a.wav", false},
      {dir_ / "bad<name>.wav", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<OutputFile> output;
    const IoStatus created = files_.CreateNew(c.path, &output);
    EXPECT_FALSE(created.ok());
    EXPECT_EQ(created.exists(), c.exists);
    EXPECT_EQ(TrimSystemText(created.text()), SystemText(static_cast<DWORD>(created.code())));
    EXPECT_EQ(output, nullptr);
    if (c.exists) {
      EXPECT_TRUE(created.code() == ERROR_FILE_EXISTS || created.code() == ERROR_ACCESS_DENIED)
          << created.code();
    }
  }
  EXPECT_EQ(ReadFile(dir_ / "file.wav"), "x");
}

TEST_F(Win32FileSystemTest, HiddenAndSystemFilesExistDirectoriesDoNot) {
  const std::string hidden = dir_ / "hidden.jpg";
  WriteFile(hidden, "x");
  ASSERT_TRUE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(CreateDirectoryA((dir_ / "folder.jpg").c_str(), nullptr));
  EXPECT_EQ(files_.TestExistence(hidden), Existence::kFile);
  EXPECT_EQ(files_.TestExistence(dir_ / "folder.jpg"), Existence::kMissing);
  EXPECT_EQ(files_.TestExistence(dir_ / "missing.jpg"), Existence::kMissing);
  SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, OnlyWhatTheSystemCannotFindIsMissing) {
  WriteFile(dir_ / "file.jpg", "x");
  ASSERT_TRUE(CreateDirectoryA((dir_ / "folder").c_str(), nullptr));
  // A name longer than a folder can hold: the system does not look.
  const std::string long_name = dir_ / (std::string(300, 'n') + ".jpg");
  const struct {
    std::string path;
    Existence expected;
  } cases[] = {
      {dir_ / "file.jpg", Existence::kFile},
      {dir_ / "missing.jpg", Existence::kMissing},           // ERROR_FILE_NOT_FOUND
      {dir_ / "none\\photo.jpg", Existence::kMissing},       // ERROR_PATH_NOT_FOUND
      {dir_ / "file.jpg\\inside.jpg", Existence::kMissing},  // a file as folder
      {dir_ / "a<b.jpg", Existence::kMissing},               // ERROR_INVALID_NAME
      {dir_ / "folder", Existence::kMissing},
      {long_name, Existence::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files_.TestExistence(c.path), c.expected) << c.path;
  }

  // Such an input is no missing one: the open says why it cannot be had.
  try {
    ExtractFromFile(long_name, sink_);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot open file \"" + files_.FullPath(long_name) + "\". " +
                                     SystemText(ERROR_FILENAME_EXCED_RANGE));
  }
  EXPECT_EQ(sink_.calls, Calls{"FileStarted:" + long_name});
}

TEST_F(Win32FileSystemTest, OutputIsClosedByCloseOrAtTheEnd) {
  std::unique_ptr<OutputFile> output;
  const IoStatus created = files_.CreateNew(dir_ / "a.wav", &output);
  ASSERT_TRUE(created.ok()) << created.text();
  ASSERT_TRUE(output->Write("RIFF", 4).ok());
  EXPECT_FALSE(Holder(dir_ / "a.wav", GENERIC_READ).ok());
  EXPECT_TRUE(output->Close().ok());
  EXPECT_TRUE(Holder(dir_ / "a.wav", GENERIC_READ).ok());
  output.reset();
  EXPECT_EQ(ReadFile(dir_ / "a.wav"), "RIFF");

  ASSERT_TRUE(files_.CreateNew(dir_ / "b.wav", &output).ok());
  output.reset();
  EXPECT_TRUE(Holder(dir_ / "b.wav", GENERIC_READ).ok());
}

TEST_F(Win32FileSystemTest, PatternExistsWhenItsFirstMatchIsAFile) {
  WriteFile(dir_ / "photo.jpg", MakeWave(8000, 1, 8, 4));
  ASSERT_TRUE(CreateDirectoryA((dir_ / "sub1").c_str(), nullptr));
  const struct {
    const char* pattern;
    bool exists;
  } cases[] = {
      {"ph*.jpg", true},   {"p?oto.jpg", true}, {"sub?", false},  // only a directory matches
      {"*", false},  // the first match is the folder's own "."
      {"nothing*", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files_.TestExistence(dir_ / c.pattern),
              c.exists ? Existence::kFile : Existence::kMissing)
        << c.pattern;
  }

  // A pattern that exists cannot be opened: the open error ends the call.
  const std::string pattern = dir_ / "ph*.jpg";
  try {
    ExtractFromFile(pattern, sink_);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot open file \"" + FullPathOf(pattern) + "\". " +
                                     SystemText(ERROR_INVALID_NAME));
  }
  EXPECT_EQ(sink_.calls, Calls{"FileStarted:" + pattern});
}

TEST_F(Win32FileSystemTest, DeviceAsInputGivesTheOpenError) {
  // NUL passes the existence test, but a device has nothing to scan.
  ASSERT_EQ(files_.TestExistence("NUL"), Existence::kFile);
  std::unique_ptr<InputFile> input;
  const IoStatus opened = files_.OpenForReading("NUL", &input);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(opened.text(), "Not a disk file");
}

TEST_F(Win32FileSystemTest, FullPathResolvesAgainstTheCurrentDirectory) {
  char current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof current, current);
  std::string cwd(current, length);
  if (cwd.back() != '\\') cwd += '\\';
  const std::string long_name(300, 'n');
  EXPECT_EQ(files_.FullPath("a\\..\\b.jpg"), cwd + "b.jpg");
  EXPECT_EQ(files_.FullPath("a/b.jpg"), cwd + "a\\b.jpg");
  EXPECT_EQ(files_.FullPath("C:\\x\\y.jpg"), "C:\\x\\y.jpg");
  // Beyond what the ANSI service resolves the path is given back as it is.
  EXPECT_EQ(files_.FullPath(long_name), long_name);
}

TEST_F(Win32FileSystemTest, PositionsBeyondFourGibibytes) {
  // A sparse file of 5 GiB with a marker past the 32-bit range.
  const std::string path = dir_ / "large.bin";
  constexpr std::int64_t kSize = 5LL << 30;
  constexpr std::int64_t kMarkerAt = (4LL << 30) + 10;
  {
    Holder file(path, GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(file.ok());
    LARGE_INTEGER at;
    at.QuadPart = kMarkerAt;
    ASSERT_TRUE(SetFilePointerEx(file.handle(), at, nullptr, FILE_BEGIN));
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(file.handle(), "RIFF", 4, &put, nullptr));
    at.QuadPart = kSize;
    ASSERT_TRUE(SetFilePointerEx(file.handle(), at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.handle()));
  }
  std::unique_ptr<InputFile> input;
  const IoStatus opened = files_.OpenForReading(path, &input);
  ASSERT_TRUE(opened.ok()) << opened.text();
  std::int64_t length = 0;
  EXPECT_TRUE(input->Length(&length).ok());
  EXPECT_EQ(length, kSize);
  char bytes[6] = {};
  std::size_t got = 0;
  EXPECT_TRUE(input->ReadAt(kMarkerAt - 1, bytes, sizeof bytes, &got).ok());
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(bytes, 6), std::string("\0RIFF\0", 6));
  EXPECT_TRUE(input->ReadAt(kSize - 2, bytes, sizeof bytes, &got).ok());
  EXPECT_EQ(got, 2u);
}

}  // namespace
}  // namespace tobrisk
