// Runs that a failure ends: the failure report on standard error, exit code
// 1, all earlier output first, the remaining inputs untouched, what was
// written before the failure left on disk and every file that was there
// before unchanged.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/parsed_report.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

class ConsoleFailureE2eTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments, StdoutKind kind = StdoutKind::kFile,
                long long file_size_limit = -1) {
    return RunProgram(
        RunOptions{std::move(arguments), dir_.path().string(), kind, file_size_limit});
  }
  RunResult Run(RunOptions options) {
    options.directory = dir_.path().string();
    return RunProgram(options);
  }
  bool IsLinux() const { return TargetName() == "linux"; }

  // Remembers the folder as it is before a run.
  void Snapshot() { before_ = FolderContents(dir_.path()); }
  // Every entry that was there before the run is still there, unchanged.
  void ExpectNothingChanged() {
    const std::map<std::string, std::string> after = FolderContents(dir_.path());
    for (const auto& [name, bytes] : before_) {
      const auto found = after.find(name);
      if (found == after.end()) {
        ADD_FAILURE() << name << " vanished";
      } else {
        EXPECT_EQ(found->second, bytes) << name << " changed";
      }
    }
  }

  TempDir dir_;
  std::map<std::string, std::string> before_;
};

// A tmpfs of a few pages mounted on a folder, for as long as it lives.
class SmallFilesystem {
 public:
  SmallFilesystem(const std::string& folder, const char* size) : folder_(folder) {
    std::filesystem::create_directory(folder_);
    const std::string options = std::string("size=") + size + ",mode=0755";
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) refusal_ = std::strerror(errno);
  }
  ~SmallFilesystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string refusal_;
};

TEST_F(ConsoleFailureE2eTest, ReadErrorEndsTheRunAfterTheEarlierInputs) {
  const std::string good = Filler(300) + MakeWave(8000, 1, 8, 100);
  const std::string body = Filler(61440 + 10, 'd');
  const std::string cut = "ab" + MakeChunk(2 * 61440, body);
  WriteFile(dir_ / "good.jpg", good);
  WriteFile(dir_ / "cut.jpg", cut);
  WriteFile(dir_ / "later.jpg", MakeWave(8000, 1, 8, 10));
  Snapshot();
  const RunResult result = Run({"good.jpg", "cut.jpg", "later.jpg"});
  // The first input's whole report, then the failed one's progress texts up
  // to the failure.
  std::int64_t counter = 0;
  const ModelResult first = ModelConsoleRun(good, "good.jpg", {"good_1.wav"}, counter);
  const ModelResult failed = ModelConsoleRun(cut, "cut.jpg", {"cut_1.wav"}, counter);
  EXPECT_EQ(failed.failure, "EReadError");
  EXPECT_EQ(result.out, BannerLine() + first.out + failed.out);
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EReadError");
  EXPECT_EQ(report.module, ModuleName());
  EXPECT_EQ(report.message, "Stream read error.");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(ReadFile(dir_ / "good_1.wav"), good.substr(300));
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), MakeChunk(2 * 61440, body));
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), failed.chunks.at(0));
  EXPECT_FALSE(Exists(dir_ / "later_1.wav"));
  ExpectNothingChanged();
}

// The sample cut by its last byte, as `head -c -1` cuts it: the read error
// ends the run, and the output holds the recording but that byte.
TEST_F(ConsoleFailureE2eTest, CutSampleKeepsEveryByteOfTheRecordingItHolds) {
  const std::string samples = TOBRISK_SAMPLES_DIR;
  const std::string whole = ReadFile(samples + "/voice-memo.jpg");
  const std::string memo = ReadFile(samples + "/memo.wav");
  const std::string cut = whole.substr(0, whole.size() - 1);
  WriteFile(dir_ / "cut.jpg", cut);
  WriteFile(dir_ / "later.jpg", MakeWave(8000, 1, 8, 10));
  Snapshot();
  const RunResult result = Run({"cut.jpg", "later.jpg"});
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(cut, "cut.jpg", {"cut_1.wav"}, counter);
  EXPECT_EQ(model.failure, "EReadError");
  EXPECT_EQ(result.out, BannerLine() + model.out);
  ExpectFailureReport(result, "EReadError", "Stream read error.");
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), memo.substr(0, memo.size() - 1));
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), model.chunks.at(0));
  EXPECT_EQ(FolderContents(dir_.path()).size(), 3u);
  ExpectNothingChanged();
}

// A folder under an output name takes the name as a file does.
// Another process cuts the input while it is scanned: right after a view
// of it was mapped or a part of it read (the scan takes whichever costs
// less, so which of its first twelve looks is which varies), at random
// points, ahead of the scan and behind it, inside a view and in its last
// page. The read error ends the run, never a signal.
TEST_F(ConsoleFailureE2eTest, InputCutWhileItIsScannedGivesTheReadError) {
  if (!IsLinux()) GTEST_SKIP() << "the scan maps its inputs on Linux only";
  std::mt19937 random(1220);
  std::string content(20 << 20, 'x');
  for (char& c : content) c = static_cast<char>(random() % 256);
  for (std::size_t at = 1000; at + 5000 < content.size(); at += 3 << 20) {
    content.replace(at, 2044, MakeWave(8000, 1, 8, 2000));
  }
  const std::int64_t size = static_cast<std::int64_t>(content.size());
  std::vector<std::string> names;
  for (int n = 1; n < 10; ++n) names.push_back("cut_" + std::to_string(n) + ".wav");
  std::int64_t counter = 0;
  const std::vector<std::string> uncut = ModelConsoleRun(content, "cut.jpg", names, counter).chunks;
  for (int round = 0; round < 16; ++round) {
    WriteFile(dir_ / "cut.jpg", content);
    for (int n = 1; n < 10; ++n)
      std::filesystem::remove(dir_ / ("cut_" + std::to_string(n) + ".wav"));
    // Twelve looks at least: the first 8 MiB viewed, the headers of the
    // chunks there read, then 8 MiB read to measure reads.
    const int at_look = 1 + static_cast<int>(random() % 12);
    const std::int64_t cut = round == 0   ? size - 1
                             : round == 1 ? (8 << 20) - 100
                                          : static_cast<std::int64_t>(random() % content.size());
    SCOPED_TRACE("cut to " + std::to_string(cut) + " after look " + std::to_string(at_look));
    RunOptions options;
    options.arguments = {"cut.jpg"};
    options.direct = true;
    options.environment = {std::string("LD_PRELOAD=") + TOBRISK_TRUNCATE_AFTER_MAP,
                           "TOBRISK_TRUNCATE_FILE=cut.jpg",
                           "TOBRISK_TRUNCATE_AT_LOOK=" + std::to_string(at_look),
                           "TOBRISK_TRUNCATE_TO=" + std::to_string(cut)};
    const RunResult result = Run(options);
    EXPECT_EQ(result.term_signal, 0);
    ExpectFailureReport(result, "EReadError", "Stream read error.");
    // What is left: the uncut input's first outputs, each whole but the
    // last, which may be cut short; nothing else (a fault of a view taken
    // for a tag would leave an output of its own).
    std::map<std::string, std::string> left = FolderContents(dir_.path());
    left.erase("cut.jpg");
    for (std::size_t n = 0; n < uncut.size() && !left.empty(); ++n) {
      const auto found = left.find(names[n]);
      ASSERT_NE(found, left.end()) << names[n] << " missing before " << left.begin()->first;
      EXPECT_EQ(found->second,
                left.size() == 1 ? uncut[n].substr(0, found->second.size()) : uncut[n])
          << names[n];
      left.erase(found);
    }
    EXPECT_TRUE(left.empty()) << left.begin()->first << " left, not an output of the input";
  }
}

// A sparse input cut inside its hole while the scan steps over that hole:
// no view and no read reaches the cut, and yet the scan did not see the
// input it measured. The read error ends the run, not "not found".
TEST_F(ConsoleFailureE2eTest, SparseInputCutInsideItsHoleGivesTheReadError) {
  if (!IsLinux()) GTEST_SKIP() << "holes are stepped over on Linux only";
  const std::string wave = MakeWave(8000, 1, 8, 1000);
  const std::int64_t size = std::int64_t{64} << 20;
  {
    const int fd = open((dir_ / "sparse.jpg").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    const auto at = static_cast<off_t>(size - static_cast<std::int64_t>(wave.size()));
    ASSERT_EQ(pwrite(fd, wave.data(), wave.size(), at), static_cast<ssize_t>(wave.size()));
    close(fd);
  }
  RunOptions options;
  options.arguments = {"sparse.jpg"};
  options.direct = true;
  options.environment = {std::string("LD_PRELOAD=") + TOBRISK_CUT_AT_SEEK_DATA,
                         "TOBRISK_CUT_FILE=sparse.jpg",
                         "TOBRISK_CUT_TO=" + std::to_string(1 << 20)};
  const RunResult result = Run(options);
  ExpectFailureReport(result, "EReadError", "Stream read error.");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "sparse.jpg"), std::uintmax_t{1} << 20);
  EXPECT_EQ(FolderContents(dir_.path()).size(), 1u);
}

TEST_F(ConsoleFailureE2eTest, OutputNameTakenByAFolderIsPassedOver) {
  std::filesystem::create_directory(dir_ / "memo_1.wav");
  const std::string wave = MakeWave(8000, 1, 8, 10);
  WriteFile(dir_ / "memo.jpg", wave);
  Snapshot();
  const RunResult result = Run({"memo.jpg"});
  std::int64_t counter = 0;
  EXPECT_EQ(result.out,
            BannerLine() + ModelConsoleRun(wave, "memo.jpg", {"memo_2.wav"}, counter).out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "memo_1.wav"));
  EXPECT_EQ(ReadFile(dir_ / "memo_2.wav"), wave);
  ExpectNothingChanged();
}

TEST_F(ConsoleFailureE2eTest, ReaderGoneGivesTheInOutErrorWhetherOutputIsLongOrShort) {
  // Little output: the failure comes when the buffer is handed on at exit.
  // Much output: it comes during a write statement.
  std::string many;
  for (int i = 0; i < 300; ++i) many += Filler(20) + MakeWave(8000, 1, 8, 4);
  WriteFile(dir_ / "many.jpg", many);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"missing.jpg"}, std::vector<std::string>{"many.jpg"}}) {
    const RunResult result = Run(arguments, StdoutKind::kPipeNoReader);
    Report report;
    ASSERT_TRUE(ParseReport(result.err, &report)) << arguments[0];
    EXPECT_EQ(report.kind, "EInOutError");
    // EPIPE on Linux. Under Wine a Unix pipe without reader fails a write
    // with ERROR_PIPE_NOT_CONNECTED (a Windows pipe gives ERROR_NO_DATA).
    EXPECT_EQ(report.message, IsLinux() ? "I/O error 32." : "I/O error 233.");
    EXPECT_EQ(result.exit_code, 1);
  }
}

TEST_F(ConsoleFailureE2eTest, StandardOutputThatTakesNothingFailsTheBanner) {
  if (!IsLinux()) GTEST_SKIP() << "a closed descriptor means nothing to Windows";
  WriteFile(dir_ / "x.jpg", MakeWave(8000, 1, 8, 10));
  Snapshot();
  // Closed: it cannot even be opened. /dev/full: a console-like device, so
  // the banner is handed on at once, and the device is full.
  for (const auto& [kind, message] : {std::pair{StdoutKind::kClosed, "I/O error 105."},
                                      std::pair{StdoutKind::kFullDevice, "Disk full."}}) {
    SCOPED_TRACE(message);
    const RunResult result = Run({"x.jpg"}, kind);
    ExpectFailureReport(result, "EInOutError", message);
    // The banner is the first statement; the input is never looked at.
    EXPECT_FALSE(Exists(dir_ / "x_1.wav"));
    ExpectNothingChanged();
  }
}

// A writer that locks keeps the run out, whichever lock it takes: a record
// lock (fcntl, here an open-file-description one) or a BSD lock (flock, as
// `flock -x locked.jpg ...` holds it).
TEST_F(ConsoleFailureE2eTest, InputLockedByAnotherProcessGivesTheOpenError) {
  if (!IsLinux()) GTEST_SKIP() << "the Windows sharing rule has a test of its own";
  const auto record_lock = [](int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
  };
  const auto bsd_lock = [](int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; };
  const struct {
    const char* what;
    std::function<bool(int)> take;
  } cases[] = {{"record lock", record_lock}, {"BSD lock", bsd_lock}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "first_1.wav");
    WriteFile(dir_ / "first.jpg", MakeWave(8000, 1, 8, 10));
    WriteFile(dir_ / "locked.jpg", MakeWave(8000, 1, 8, 10));
    WriteFile(dir_ / "third.jpg", MakeWave(8000, 1, 8, 10));
    const int fd = open((dir_ / "locked.jpg").c_str(), O_RDWR);
    ASSERT_TRUE(c.take(fd));
    Snapshot();
    const RunResult result = Run({"first.jpg", "locked.jpg", "third.jpg"});
    close(fd);
    ExpectFailureReport(result, "EFOpenError",
                        "Cannot open file \"" + (dir_ / "locked.jpg") +
                            "\". The file is locked by another process.");
    EXPECT_TRUE(Exists(dir_ / "first_1.wav"));
    EXPECT_FALSE(Exists(dir_ / "locked_1.wav"));
    EXPECT_FALSE(Exists(dir_ / "third_1.wav"));
    const std::string tail = Line("SUCCESS: Wav files extracted: 1 from first.jpg");
    ASSERT_GE(result.out.size(), tail.size());
    EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
    ExpectNothingChanged();
  }
}

TEST_F(ConsoleFailureE2eTest, FullDiskGivesTheWriteErrorAndKeepsThePartialOutput) {
  // The limit holds for Wine's process as well; Wine reports the refused
  // write as a failed WriteFile.
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir_ / "big.jpg", wave);
  WriteFile(dir_ / "big_1.wav", "older");
  // A limit set in a shell leaves SIGXFSZ at its default action, which
  // would end the program without a report unless it ignores the signal.
  // A Windows program knows no such signal; under Wine only the case where
  // the caller ignores it applies.
  const std::vector<bool> callers =
      IsLinux() ? std::vector<bool>{true, false} : std::vector<bool>{true};
  for (const bool ignored_by_caller : callers) {
    SCOPED_TRACE(ignored_by_caller ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    std::filesystem::remove(dir_ / "big_2.wav");
    Snapshot();
    RunOptions options;
    options.arguments = {"big.jpg"};
    options.stdout_kind = StdoutKind::kPipe;
    options.file_size_limit = 100000;
    options.file_size_signal_ignored = ignored_by_caller;
    const RunResult result = Run(options);
    ExpectFailureReport(result, "EWriteError", "Stream write error.");
    const std::string partial = ReadFile(dir_ / "big_2.wav");
    EXPECT_EQ(partial.size(), 100000u);
    EXPECT_EQ(partial, wave.substr(0, 100000));
    ExpectNothingChanged();
  }
}

TEST_F(ConsoleFailureE2eTest, FullDiskUnderStandardOutputGivesTheInOutError) {
  if (!IsLinux()) GTEST_SKIP() << "file size limits are a POSIX means";
  // The limit also holds for the file that standard output goes to; the
  // banner and the first report lines fit, the rest does not.
  std::string many;
  for (int i = 0; i < 300; ++i) many += Filler(20) + MakeWave(8000, 1, 8, 4);
  WriteFile(dir_ / "many.jpg", many);
  RunOptions options;
  options.arguments = {"many.jpg"};
  options.file_size_limit = 6000;
  options.file_size_signal_ignored = false;
  const RunResult result = Run(options);
  ExpectFailureReport(result, "EInOutError", "Disk full.");
  EXPECT_EQ(result.out.size(), 6000u);
  EXPECT_EQ(result.out.substr(0, BannerLine().size()), BannerLine());
}

TEST_F(ConsoleFailureE2eTest, SmallFilesystemFillsWhileAnOutputIsWritten) {
  if (!IsLinux()) GTEST_SKIP() << "mounting a tmpfs is a Linux means";
  // 64 pages: the input takes 49 of them, so the output runs out of room
  // after some 15 pages, a quarter of the chunk.
  SmallFilesystem small(dir_ / "small", "256k");
  if (!small.mounted()) {
    GTEST_SKIP() << "cannot mount a small filesystem here (" << small.refusal()
                 << "); the file-size-limit case covers the write error";
  }
  const std::string wave = MakeWave(8000, 1, 8, 200000 - 44);
  WriteFile(dir_ / "small/full.jpg", wave);
  WriteFile(dir_ / "after.jpg", MakeWave(8000, 1, 8, 10));
  Snapshot();
  const RunResult result = Run({"small/full.jpg", "after.jpg"}, StdoutKind::kPipe);
  ExpectFailureReport(result, "EWriteError", "Stream write error.");
  EXPECT_EQ(result.out.find("Extracted:"), std::string::npos) << result.out;
  const std::string partial = ReadFile(dir_ / "small/full_1.wav");
  EXPECT_GT(partial.size(), 8u);
  EXPECT_LT(partial.size(), wave.size());
  EXPECT_EQ(partial, wave.substr(0, partial.size()));
  EXPECT_EQ(ReadFile(dir_ / "small/full.jpg"), wave);
  EXPECT_FALSE(Exists(dir_ / "after_1.wav"));
  ExpectNothingChanged();
}

// Cases where the system refuses the access itself. As root every access
// is allowed, so the program then runs as an unprivileged user.
TEST_F(ConsoleFailureE2eTest, RefusedAccessGivesTheOpenOrCreateError) {
  if (!IsLinux()) GTEST_SKIP() << "POSIX permissions";
  struct Case {
    const char* what;
    std::filesystem::path locked;  // the entry whose permissions the case sets
    std::filesystem::perms perms;
    const char* kind;
    std::string message;
  };
  const auto mode = [](unsigned bits) { return static_cast<std::filesystem::perms>(bits); };
  const std::vector<Case> cases = {
      {"unreadable input", dir_ / "memo.jpg", mode(0000), "EFOpenError",
       "Cannot open file \"" + (dir_ / "memo.jpg") + "\". Permission denied."},
      {"folder without new files", dir_.path(), mode(0555), "EFCreateError",
       "Cannot create file \"" + (dir_ / "memo_1.wav") + "\". Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Open to the other user whatever the umask, but writable only by us.
    std::filesystem::permissions(dir_.path(), mode(0755));
    std::filesystem::remove(dir_ / "memo.jpg");
    for (const char* name : {"memo.jpg", "after.jpg"}) {
      WriteFile(dir_ / name, MakeWave(8000, 1, 8, 10));
      std::filesystem::permissions(dir_ / name, mode(0644));
    }
    Snapshot();
    std::filesystem::permissions(c.locked, c.perms);
    RunOptions options;
    options.arguments = {"memo.jpg", "after.jpg"};
    options.unprivileged = true;
    const RunResult result = Run(options);
    ExpectFailureReport(result, c.kind, c.message);
    EXPECT_EQ(result.out, BannerLine());
    std::filesystem::permissions(c.locked, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    ExpectNothingChanged();
    EXPECT_FALSE(Exists(dir_ / "memo_1.wav"));
    EXPECT_FALSE(Exists(dir_ / "after_1.wav"));
  }
}

TEST_F(ConsoleFailureE2eTest, InputThatIsNoRegularFileIsRefusedWithoutWaiting) {
  if (!IsLinux()) GTEST_SKIP() << "FIFOs and device files are POSIX means";
  // A FIFO nobody writes to would block a plain open and its reads; a
  // device such as /dev/zero never ends.
  // A socket cannot be opened at all; it must be refused for what it is.
  ASSERT_EQ(mkfifo((dir_ / "pipe.jpg").c_str(), 0644), 0);
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_ / "socket.jpg";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::string& path : {dir_ / "pipe.jpg", std::string("/dev/zero"), socket_path}) {
    SCOPED_TRACE(path);
    RunOptions options;
    options.arguments = {path};
    options.timeout_seconds = 20;
    const RunResult result = Run(options);
    ExpectFailureReport(result, "EFOpenError",
                        "Cannot open file \"" + path + "\". Not a regular file.");
    EXPECT_EQ(result.out, BannerLine());
  }
  close(socket_fd);
}

// A path under which something exists that cannot be reached is no missing
// input: the open that follows says why, and the run ends there.
TEST_F(ConsoleFailureE2eTest, InputThatCannotBeReachedGivesTheOpenError) {
  std::filesystem::permissions(dir_.path(), static_cast<std::filesystem::perms>(0755));
  std::filesystem::create_directory(dir_ / "secret");
  WriteFile(dir_ / "secret/photo.jpg", MakeWave(8000, 1, 8, 10));
  std::filesystem::permissions(dir_ / "secret", std::filesystem::perms::none);
  std::filesystem::create_symlink("loop.jpg", dir_ / "loop.jpg");
  // A name longer than a folder can hold (a whole path longer than the
  // system's limit gives the same failure, but a report of such a length
  // is cut). Windows cannot resolve it to a full path either.
  const std::string long_name = std::string(300, 'n') + ".jpg";
  WriteFile(dir_ / "after.jpg", MakeWave(8000, 1, 8, 10));
  struct Case {
    std::string path;
    std::string message;
  };
  // Permissions bind the program only when it runs as an ordinary user,
  // which a Wine prefix of another user does not allow.
  std::vector<Case> cases;
  if (IsLinux()) {
    cases.push_back({"secret/photo.jpg", "Cannot open file \"" + (dir_ / "secret/photo.jpg") +
                                             "\". Permission denied."});
    cases.push_back({"loop.jpg", "Cannot open file \"" + (dir_ / "loop.jpg") +
                                     "\". Too many levels of symbolic links."});
    cases.push_back(
        {long_name, "Cannot open file \"" + (dir_ / long_name) + "\". File name too long."});
  } else {
    // Wine's own texts; the long name stays as given.
    cases.push_back({"loop.jpg", "Cannot open file \"" + FullPathOf(dir_ / "loop.jpg") +
                                     "\". The filename cannot be resolved."});
    cases.push_back({long_name, "Cannot open file \"" + long_name + "\". File name is too long."});
  }
  Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 20));
    RunOptions options;
    options.arguments = {c.path, "after.jpg"};
    options.unprivileged = IsLinux();
    const RunResult result = Run(options);
    ExpectFailureReport(result, "EFOpenError", c.message);
    EXPECT_EQ(result.out, BannerLine());
    EXPECT_FALSE(Exists(dir_ / "after_1.wav"));
  }
  std::filesystem::permissions(dir_ / "secret", std::filesystem::perms::owner_all);
  ExpectNothingChanged();
}

// An output name under which something exists that cannot be reached is
// taken; one that the system cannot look up at all ends the search, and the
// exclusive creation of it then says why, instead of a search without end.
TEST_F(ConsoleFailureE2eTest, OutputNamesThatCannotBeReached) {
  const std::string wave = MakeWave(8000, 1, 8, 10);
  WriteFile(dir_ / "memo.jpg", wave);
  std::filesystem::create_symlink("memo_1.wav", dir_ / "memo_1.wav");
  // 251 characters and ".jpg" make the longest name a folder holds; the
  // outputs' names are longer.
  const std::string long_name = std::string(251, 'n') + ".jpg";
  WriteFile(dir_ / long_name, wave);
  Snapshot();

  RunOptions options;
  options.arguments = {"memo.jpg"};
  options.timeout_seconds = 30;
  RunResult result = Run(options);
  // Wine does not list a loop of links in the folder, so the Windows
  // program does not see that the name is taken until the exclusive
  // creation finds it so; either way it is passed over.
  std::int64_t counter = 0;
  EXPECT_EQ(result.out,
            BannerLine() + ModelConsoleRun(wave, "memo.jpg", {"memo_2.wav"}, counter).out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "memo_2.wav"), wave);
  if (!IsLinux()) {
    // A name that long is beyond what Windows resolves, for the input
    // already.
    ExpectNothingChanged();
    return;
  }

  options.arguments = {long_name, "memo.jpg"};
  result = Run(options);
  ExpectFailureReport(result, "EFCreateError",
                      "Cannot create file \"" + (dir_ / (std::string(251, 'n') + "_1.wav")) +
                          "\". File name too long.");
  EXPECT_EQ(result.out, BannerLine());
  EXPECT_FALSE(Exists(dir_ / "memo_3.wav"));
  ExpectNothingChanged();
}

// A close that fails (as on network, FUSE or quota filesystems, where it
// means that written bytes were lost) is the write error, given where the
// output is closed: after its report lines, before the scan goes on. When
// the copy failed already, that first failure is the one reported.
TEST_F(ConsoleFailureE2eTest, FailingCloseOfAnOutputIsTheWriteError) {
  if (!IsLinux()) {
    GTEST_SKIP() << "a close that fails is made with a preloaded library, which "
                    "cannot reach a Windows program's CloseHandle under Wine";
  }
  const std::string wave = MakeWave(8000, 1, 8, 100);
  WriteFile(dir_ / "memo.jpg", wave + Filler(50) + wave);
  WriteFile(dir_ / "cut.jpg", MakeChunk(500, "WAVE"));
  WriteFile(dir_ / "after.jpg", wave);
  Snapshot();
  const struct {
    const char* input;
    const char* output;
    const char* kind;
    const char* message;
  } cases[] = {
      {"memo.jpg", "memo_1.wav", "EWriteError", "Stream write error."},
      {"cut.jpg", "cut_1.wav", "EReadError", "Stream read error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RunOptions options;
    options.arguments = {c.input, "after.jpg"};
    options.environment = {std::string("LD_PRELOAD=") + TOBRISK_FAILING_CLOSE,
                           std::string("TOBRISK_FAIL_CLOSE_OF=") + c.output};
    const RunResult result = Run(options);
    ExpectFailureReport(result, c.kind, c.message);
    EXPECT_FALSE(Exists(dir_ / "memo_2.wav"));
    EXPECT_FALSE(Exists(dir_ / "after_1.wav"));
    if (std::string(c.input) == "memo.jpg") {
      // The whole chunk reached the file and was reported before the close.
      EXPECT_EQ(ReadFile(dir_ / "memo_1.wav"), wave);
      const std::string tail = Line("Extracted: memo_1.wav");
      ASSERT_GE(result.out.size(), tail.size());
      EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
    } else {
      EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), MakeChunk(500, "WAVE"));
    }
  }
  ExpectNothingChanged();
}

TEST_F(ConsoleFailureE2eTest, OutputNamesThatAreLinksAreNeverWrittenThrough) {
  if (!IsLinux()) GTEST_SKIP() << "symbolic links";
  // memo_1.wav leads to an existing file and so counts as taken; memo_2.wav
  // leads nowhere, passes the existence test, and its exclusive creation
  // finds the name taken rather than creating the file it points at.
  const std::string wave = MakeWave(8000, 1, 8, 10);
  WriteFile(dir_ / "memo.jpg", wave);
  WriteFile(dir_ / "kept.wav", "precious");
  std::filesystem::create_symlink(dir_ / "kept.wav", dir_ / "memo_1.wav");
  std::filesystem::create_symlink(dir_ / "nowhere.wav", dir_ / "memo_2.wav");
  Snapshot();
  const RunResult result = Run({"memo.jpg"});
  std::int64_t counter = 0;
  EXPECT_EQ(result.out,
            BannerLine() + ModelConsoleRun(wave, "memo.jpg", {"memo_3.wav"}, counter).out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "memo_3.wav"), wave);
  EXPECT_FALSE(Exists(dir_ / "nowhere.wav"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "memo_2.wav"));
  EXPECT_EQ(FolderContents(dir_.path()).size(), 5u);
  ExpectNothingChanged();
}

}  // namespace
}  // namespace tobrisk::test_support
