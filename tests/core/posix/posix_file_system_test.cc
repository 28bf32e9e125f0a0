// The POSIX file layer's stand-ins for sharing modes, its refusal of
// inputs that are not regular files, its existence test and its close.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/step_counter.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/files.h"
#include "tests/support/posix/ordinary_user.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::AsOrdinaryUser;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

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
  WriteFile(path, test_support::MakeWave(8000, 1, 8, 4));
  const int fd = LockForWriting(path);
  RecordingSink sink;
  try {
    ExtractFromFile(path, sink);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(),
              "Cannot open file \"" + path + "\". The file is locked by another process");
  }
  EXPECT_EQ(sink.calls, std::vector<std::string>{"FileStarted:" + path});
  close(fd);
  EXPECT_EQ(ExtractFromFile(path, sink), 1);
}

TEST(PosixFileSystem, InputWithABsdLockForWritingGivesTheOpenError) {
  TempDir dir;
  const std::string path = dir / "locked.jpg";
  WriteFile(path, test_support::MakeWave(8000, 1, 8, 4));
  const int fd = open(path.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  std::unique_ptr<InputFile> input;
  const IoStatus opened = PlatformFileSystem().OpenForReading(path, &input);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.text(), "The file is locked by another process");
  EXPECT_EQ(input, nullptr);
  // A reader's shared BSD lock keeps nobody out who only reads.
  ASSERT_EQ(flock(fd, LOCK_SH | LOCK_NB), 0);
  EXPECT_TRUE(PlatformFileSystem().OpenForReading(path, &input).ok());
  close(fd);
}

// True when another open file description of `path` (opened for `access`)
// can take this BSD lock now.
bool BsdLockTaken(const std::string& path, int access, int operation) {
  const int fd = open(path.c_str(), access);
  const bool taken = fd >= 0 && flock(fd, operation | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return taken;
}

// While the input is open it holds a shared BSD lock, and while an output
// is open an exclusive one; both are gone once they are closed.
TEST(PosixFileSystem, OpenInputAndOutputHoldBsdLocks) {
  TempDir dir;
  const std::string path = dir / "held.jpg";
  const std::string output = dir / "held_1.wav";
  WriteFile(path, test_support::MakeWave(8000, 1, 8, 4));
  RecordingSink sink;
  bool checked = false;
  sink.on_call = [&](const std::string& call) {
    if (call != "WriteLine:Extracted: " + output) return;
    checked = true;
    EXPECT_FALSE(BsdLockTaken(path, O_RDWR, LOCK_EX));
    EXPECT_TRUE(BsdLockTaken(path, O_RDONLY, LOCK_SH));
    EXPECT_FALSE(BsdLockTaken(output, O_RDONLY, LOCK_SH));
  };
  EXPECT_EQ(ExtractFromFile(path, sink), 1);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(BsdLockTaken(path, O_RDWR, LOCK_EX));
  EXPECT_TRUE(BsdLockTaken(output, O_RDWR, LOCK_EX));
}

TEST(PosixFileSystem, OpenInputHoldsAReadLock) {
  TempDir dir;
  const std::string path = dir / "held.jpg";
  WriteFile(path, test_support::MakeWave(8000, 1, 8, 4));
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
  WriteFile(path, test_support::MakeWave(8000, 1, 8, 4));
  const auto lock_refused = [&](short type) {
    const int fd = open(output.c_str(), type == F_RDLCK ? O_RDONLY : O_WRONLY);
    EXPECT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    const bool refused = fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES);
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
  const std::string wave = test_support::MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "full.jpg", wave);
  WriteFile(dir / "cut.jpg", test_support::MakeChunk(500, "WAVE"));
  test_support::FaultyFileSystem files(PlatformFileSystem());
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
    EXPECT_EQ(failure.Message(), "Cannot open file \"" + path + "\". Not a regular file");
  }
}

// Binds a Unix socket under `path`; returns its descriptor.
int BindSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  EXPECT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST(PosixFileSystem, InputThatIsNoRegularFileIsNeverOpened) {
  TempDir dir;
  // Nobody can open a socket, so an open would fail with a text of its
  // own; a FIFO can be opened, and that must not happen either.
  const std::string socket_path = dir / "socket.jpg";
  const int socket_fd = BindSocket(socket_path);
  const std::string fifo_path = dir / "pipe.jpg";
  ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fifo_path.c_str(), IN_OPEN), 0);
  for (const std::string& path : {socket_path, fifo_path}) {
    SCOPED_TRACE(path);
    std::unique_ptr<InputFile> input;
    const IoStatus opened = PlatformFileSystem().OpenForReading(path, &input);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(opened.text(), "Not a regular file");
  }
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
  close(watch);
  close(socket_fd);
}

TEST(PosixFileSystem, ExistenceTestTellsMissingFromUnreachable) {
  TempDir dir;
  FileSystem& files = PlatformFileSystem();
  WriteFile(dir / "file.jpg", "x");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.jpg");
  std::filesystem::create_symlink(dir / "folder", dir / "to_folder");
  std::filesystem::create_symlink("loop.jpg", dir / "loop.jpg");
  const struct {
    std::string path;
    Existence expected;
  } cases[] = {
      {dir / "file.jpg", Existence::kFile},
      {dir / "missing.jpg", Existence::kMissing},          // ENOENT
      {dir / "file.jpg/inside.jpg", Existence::kMissing},  // ENOTDIR
      {dir / "folder", Existence::kMissing},
      {dir / "to_folder", Existence::kMissing},
      {dir / "dangling.jpg", Existence::kMissing},
      // The link is there, though it leads nowhere that can be reached.
      {dir / "loop.jpg", Existence::kFile},
      // No entry can have such a name; the system does not look.
      {dir / (std::string(300, 'n') + ".jpg"), Existence::kUnknown},
      {"", Existence::kMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.TestExistence(c.path), c.expected) << c.path;
  }

  // A folder without search permission hides whether anything is in it.
  std::filesystem::create_directory(dir / "secret");
  WriteFile(dir / "secret/photo.jpg", "x");
  std::filesystem::permissions(dir.path(), static_cast<std::filesystem::perms>(0755));
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::none);
  EXPECT_TRUE(AsOrdinaryUser([&] {
    return files.TestExistence(dir / "secret/photo.jpg") == Existence::kUnknown &&
           files.TestExistence(dir / "secret/other.jpg") == Existence::kUnknown;
  }));
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::owner_all);
}

TEST(PosixFileSystem, InputThatCannotBeReachedGivesTheOpenErrorWithTheReason) {
  TempDir dir;
  std::filesystem::create_symlink("loop.jpg", dir / "loop.jpg");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir / "loop.jpg", "Too many levels of symbolic links"},
      {dir / (std::string(300, 'n') + ".jpg"), "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    RecordingSink sink;
    try {
      ExtractFromFile(c.path, sink);
      ADD_FAILURE() << "no failure";
    } catch (const EFOpenError& failure) {
      EXPECT_EQ(failure.Message(), "Cannot open file \"" + c.path + "\". " + c.reason);
    }
    EXPECT_EQ(sink.calls, std::vector<std::string>{"FileStarted:" + c.path});
  }
}

TEST(PosixFileSystem, OutputNamesThatCannotBeReached) {
  TempDir dir;
  const std::string wave = test_support::MakeWave(8000, 1, 8, 4);
  // o_1.wav is a loop of links: something is there, so the name is taken.
  std::filesystem::create_symlink("o_1.wav", dir / "o_1.wav");
  WriteFile(dir / "o.jpg", wave);
  RecordingSink sink;
  StepCounter = 0;
  EXPECT_EQ(ExtractFromFile(dir / "o.jpg", sink), 1);
  EXPECT_EQ(test_support::ReadFile(dir / "o_2.wav"), wave);

  // Every name of the outputs of this input is too long: the search stops
  // at the first, whose creation says why.
  const std::string base = dir / std::string(251, 'n');
  WriteFile(base + ".jpg", wave);
  try {
    ExtractFromFile(base + ".jpg", sink);
    ADD_FAILURE() << "no failure";
  } catch (const EFCreateError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot create file \"" + base + "_1.wav\". File name too long");
  }
}

TEST(PosixFileSystem, OutputIsClosedOnceWhetherByCloseOrAtTheEnd) {
  TempDir dir;
  std::unique_ptr<OutputFile> closed;
  const IoStatus created = PlatformFileSystem().CreateNew(dir / "a.wav", &closed);
  ASSERT_TRUE(created.ok()) << created.text();
  ASSERT_TRUE(closed->Write("RIFF", 4).ok());
  EXPECT_TRUE(closed->Close().ok());
  EXPECT_TRUE(Released(dir / "a.wav"));
  // The descriptor number is free again and goes to the next open; the end
  // of the closed output must leave that one alone.
  const int other = open((dir / "a.wav").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  closed.reset();
  EXPECT_EQ(fcntl(other, F_GETFD), FD_CLOEXEC);
  close(other);
  EXPECT_EQ(test_support::ReadFile(dir / "a.wav"), "RIFF");

  // Without Close, the end of the output closes it.
  std::unique_ptr<OutputFile> dropped;
  ASSERT_TRUE(PlatformFileSystem().CreateNew(dir / "b.wav", &dropped).ok());
  EXPECT_FALSE(Released(dir / "b.wav"));
  dropped.reset();
  EXPECT_TRUE(Released(dir / "b.wav"));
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
  WriteFile(dir / "o.jpg", test_support::MakeWave(8000, 1, 8, 4));
  RecordingSink sink;
  StepCounter = 0;
  // o_1.wav exists (through its link); o_2.wav is a dangling link, which
  // the existence test takes as free and the exclusive creation finds
  // taken, without following it: the output goes to o_3.wav.
  EXPECT_EQ(ExtractFromFile(dir / "o.jpg", sink), 1);
  EXPECT_EQ(test_support::ReadFile(target), "precious");
  EXPECT_FALSE(test_support::Exists(dir / "nowhere"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "o_2.wav"));
  EXPECT_EQ(test_support::ReadFile(dir / "o_3.wav"), test_support::MakeWave(8000, 1, 8, 4));
}

// Exclusive creation tells a name taken by whatever is there (a file that
// appeared since the existence test, a folder, a link, even one that leads
// nowhere) from every other failure, and keeps the system's text.
TEST(PosixFileSystem, CreationTellsATakenNameFromOtherFailures) {
  TempDir dir;
  WriteFile(dir / "file.wav", "x");
  std::filesystem::create_directory(dir / "folder.wav");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.wav");
  std::filesystem::create_symlink(dir / "file.wav", dir / "link.wav");
  const struct {
    std::string path;
    bool exists;
    const char* text;
  } cases[] = {
      {dir / "file.wav", true, "File exists"},
      {dir / "folder.wav", true, "File exists"},
      {dir / "dangling.wav", true, "File exists"},
      {dir / "link.wav", true, "File exists"},
      {dir / "missing/a.wav", false, "No such file or directory"},
      {dir / (std::string(300, 'n') + ".wav"), false, "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    std::unique_ptr<OutputFile> output;
    const IoStatus created = PlatformFileSystem().CreateNew(c.path, &output);
    EXPECT_FALSE(created.ok());
    EXPECT_EQ(created.exists(), c.exists);
    EXPECT_EQ(created.text(), c.text);
    EXPECT_EQ(output, nullptr);
  }
  EXPECT_FALSE(test_support::Exists(dir / "nowhere"));
  EXPECT_EQ(test_support::ReadFile(dir / "file.wav"), "x");
}

}  // namespace
}  // namespace tobrisk
