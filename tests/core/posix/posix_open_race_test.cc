// The POSIX input's open when another process replaces the file between the
// look at its type and the open itself. The test program is linked with
// --wrap=stat, so that the replacement happens right after the file layer's
// stat, every time.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/file_system.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Done once, right after the next stat of this path.
std::string replace_after_stat_of;
std::function<void()> replacement;

}  // namespace

extern "C" int __real_stat(const char* path, struct stat* info);

extern "C" int __wrap_stat(const char* path, struct stat* info) {
  const int result = __real_stat(path, info);
  if (replacement && replace_after_stat_of == path) {
    const std::function<void()> replace = std::move(replacement);
    replacement = nullptr;
    replace();
  }
  return result;
}

namespace tobrisk {
namespace {

using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

TEST(PosixOpenRace, FileReplacedAfterItsTypeWasSeenIsRefused) {
  TempDir dir;
  const std::string path = dir / "photo.jpg";
  const struct {
    const char* what;
    std::function<void()> replace;
  } cases[] = {
      {"another regular file",
       [&] {
         WriteFile(dir / "other.jpg", "other");
         ASSERT_EQ(std::rename((dir / "other.jpg").c_str(), path.c_str()), 0);
       }},
      // Without a writer, an open that waits for one would never return.
      {"a FIFO",
       [&] {
         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
         ASSERT_EQ(std::rename((dir / "pipe").c_str(), path.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "new.jpg", "RIFF");
    ASSERT_EQ(std::rename((dir / "new.jpg").c_str(), path.c_str()), 0);
    replace_after_stat_of = path;
    replacement = c.replace;
    std::unique_ptr<InputFile> input;
    const IoStatus opened = PlatformFileSystem().OpenForReading(path, &input);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(opened.text(), "Not a regular file");
    EXPECT_FALSE(replacement) << "the file layer never looked at the file";
  }

  // A terminal swapped in, opened by a session leader that has none: it
  // must not become the process's controlling terminal (O_NOCTTY), which
  // would send the process the terminal's signals from then on. Done in a
  // child process of a session of its own.
  EXPECT_EXIT(
      {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || setsid() < 0 ||
            symlink(ptsname(master), (dir / "tty").c_str()) != 0) {
          _exit(2);
        }
        WriteFile(dir / "new.jpg", "RIFF");
        std::rename((dir / "new.jpg").c_str(), path.c_str());
        replace_after_stat_of = path;
        replacement = [&] { std::rename((dir / "tty").c_str(), path.c_str()); };
        std::unique_ptr<InputFile> input;
        const IoStatus opened = PlatformFileSystem().OpenForReading(path, &input);
        if (opened.ok() || replacement) _exit(3);
        // /dev/tty opens only for a process that has a controlling terminal.
        _exit(open("/dev/tty", O_RDONLY | O_NOCTTY) < 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << "exit code 1: the terminal became the controlling terminal";

  // Left alone, the same file opens.
  WriteFile(dir / "new.jpg", "RIFF");
  ASSERT_EQ(std::rename((dir / "new.jpg").c_str(), path.c_str()), 0);
  std::unique_ptr<InputFile> input;
  const IoStatus opened = PlatformFileSystem().OpenForReading(path, &input);
  EXPECT_TRUE(opened.ok()) << opened.text();
  EXPECT_NE(input, nullptr);
}

}  // namespace
}  // namespace tobrisk
