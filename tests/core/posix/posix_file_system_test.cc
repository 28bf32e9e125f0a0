// The POSIX file layer's stand-ins for sharing modes, and its refusal of
// inputs that are not regular files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/step_counter.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::testing::RecordingSink;
using ::tobrisk::testing::TempDir;
using ::tobrisk::testing::WriteFile;

int LockForWriting(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  return fd;
}

TEST(PosixFileSystem, InputLockedForWritingGivesTheOpenError) {
  TempDir dir;
  const std::string path = dir / "locked.jpg";
  WriteFile(path, testing::MakeWave(8000, 1, 8, 4));
  const int fd = LockForWriting(path);
  RecordingSink sink;
  try {
    ExtractFromFile(path, sink);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot open file \"" + path +
                                     "\". The file is locked by another process");
  }
  EXPECT_EQ(sink.calls, std::vector<std::string>{"FileStarted:" + path});
  close(fd);
  EXPECT_EQ(ExtractFromFile(path, sink), 1);
}

TEST(PosixFileSystem, OpenInputHoldsAReadLock) {
  TempDir dir;
  const std::string path = dir / "held.jpg";
  WriteFile(path, testing::MakeWave(8000, 1, 8, 4));
  RecordingSink sink;
  bool write_lock_refused = false;
  sink.on_call = [&](const std::string& call) {
    if (call != "ScanStarted") return;
    const int fd = open(path.c_str(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    write_lock_refused = fcntl(fd, F_OFD_SETLK, &lock) != 0;
    close(fd);
  };
  ExtractFromFile(path, sink);
  EXPECT_TRUE(write_lock_refused);
}

// While the report lines are given the output is still open: another open
// file description can then take no lock on it at all, not even a read
// lock, so what the output holds is a write lock. Once it is closed, both
// succeed.
TEST(PosixFileSystem, OpenOutputHoldsAWriteLock) {
  TempDir dir;
  const std::string path = dir / "held.jpg";
  const std::string output = dir / "held_1.wav";
  WriteFile(path, testing::MakeWave(8000, 1, 8, 4));
  const auto lock_refused = [&](short type) {
    const int fd = open(output.c_str(), type == F_RDLCK ? O_RDONLY : O_WRONLY);
    EXPECT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    const bool refused =
        fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES);
    close(fd);
    return refused;
  };
  RecordingSink sink;
  bool checked = false;
  sink.on_call = [&](const std::string& call) {
    if (call != "WriteLine:Extracted: " + output) return;
    checked = true;
    EXPECT_TRUE(lock_refused(F_RDLCK));
    EXPECT_TRUE(lock_refused(F_WRLCK));
  };
  EXPECT_EQ(ExtractFromFile(path, sink), 1);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(lock_refused(F_RDLCK));
  EXPECT_FALSE(lock_refused(F_WRLCK));
}

// True when another open file description can lock the whole file for
// writing, that is when nothing of this process holds it open any more.
bool Released(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool free = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
  if (fd >= 0) close(fd);
  return free;
}

TEST(PosixFileSystem, FailureClosesOutputAndInputBeforeScanEnded) {
  TempDir dir;
  // A write failure (the output takes 20 bytes) and a read failure (the
  // chunk runs past the end of the input).
  const std::string wave = testing::MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "full.jpg", wave);
  WriteFile(dir / "cut.jpg", testing::MakeChunk(500, "WAVE"));
  testing::FaultyFileSystem files(PlatformFileSystem());
  files.output_capacity = 20;
  for (const char* name : {"full", "cut"}) {
    SCOPED_TRACE(name);
    const std::string input = dir / (std::string(name) + ".jpg");
    const std::string output = dir / (std::string(name) + "_1.wav");
    RecordingSink sink;
    bool input_released = false;
    bool output_released = false;
    sink.on_call = [&](const std::string& call) {
      if (call != "ScanEnded") return;
      input_released = Released(input);
      output_released = Released(output);
    };
    EXPECT_THROW(ExtractFromFile(input, sink, files), EFilerError);
    EXPECT_TRUE(input_released);
    EXPECT_TRUE(output_released);
  }
}

TEST(PosixFileSystem, FifoInputGivesTheOpenErrorWithoutWaiting) {
  TempDir dir;
  const std::string path = dir / "pipe.jpg";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  RecordingSink sink;
  try {
    ExtractFromFile(path, sink);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(),
              "Cannot open file \"" + path + "\". Not a regular file");
  }
}

TEST(PosixFileSystem, RelativePathsAreJoinedToTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(PlatformFileSystem().FullPath("a/../b.jpg"), std::string(cwd) + "/a/../b.jpg");
  EXPECT_EQ(PlatformFileSystem().FullPath("/x/y"), "/x/y");
}

TEST(PosixFileSystem, OutputNeverWritesThroughALink) {
  TempDir dir;
  const std::string target = dir / "target";
  WriteFile(target, "precious");
  ASSERT_EQ(symlink(target.c_str(), (dir / "o_1.wav").c_str()), 0);
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "o_2.wav").c_str()), 0);
  WriteFile(dir / "o.jpg", testing::MakeWave(8000, 1, 8, 4));
  RecordingSink sink;
  StepCounter = 0;
  // o_1.wav exists (through its link); o_2.wav is a dangling link, which
  // the existence test takes as free and the exclusive creation refuses.
  EXPECT_THROW(ExtractFromFile(dir / "o.jpg", sink), EFCreateError);
  EXPECT_EQ(testing::ReadFile(target), "precious");
  EXPECT_FALSE(testing::Exists(dir / "nowhere"));
}

}  // namespace
}  // namespace tobrisk
