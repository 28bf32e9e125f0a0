// The built tobrisk-gui as a process, worked by the window driver that is
// preloaded into it (window_driver_preload.cc) on the offscreen platform.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::testing {
namespace {

struct Ended {
  int exit_code = -1;   // -1 when the process did not exit by itself
  int term_signal = 0;  // the signal that ended it, if one did
};

// Runs tobrisk-gui in `dir` with `arguments`, choosing `choose` in the
// open dialog (nothing when it is empty: the driver then waits for the
// command line's run), with SIGXFSZ at its default action and files
// limited to `file_size_limit` bytes, the way a shell starts it after
// `ulimit -f`.
Ended RunWindow(const TempDir& dir, const std::string& choose, rlim_t file_size_limit,
                const std::vector<std::string>& arguments = {}) {
  const std::string notes = dir / "notes.txt";
  const std::string config = dir / "config";
  const std::string runtime = dir / "runtime";
  mkdir(runtime.c_str(), 0700);
  std::vector<char*> argv{const_cast<char*>(TOBRISK_GUI_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return Ended{};
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("LD_PRELOAD", TOBRISK_WINDOW_DRIVER, 1);
    setenv("TOBRISK_DRIVER_DIR", dir.path().c_str(), 1);
    if (!choose.empty()) setenv("TOBRISK_DRIVER_CHOOSE", choose.c_str(), 1);
    setenv("TOBRISK_DRIVER_NOTES", notes.c_str(), 1);
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    const rlimit limit{file_size_limit, file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    alarm(60);  // a window that never ends fails the test
    execv(TOBRISK_GUI_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Ended ended;
  if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.term_signal = WTERMSIG(status);
  return ended;
}

// A file-size limit is a full disk for the window as for the console: the
// run ends in the failure box, the partial output stays, and the window
// goes on until the user closes it.
TEST(TobriskGuiProcess, FileSizeLimitGivesTheFailureBoxInsteadOfKillingTheWindow) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir / "big.jpg", Filler(100) + wave);
  WriteFile(dir / "later.jpg", MakeWave(8000, 1, 8, 10));
  const Ended ended = RunWindow(dir, "\"big.jpg\" \"later.jpg\"", 100000);
  EXPECT_EQ(ended.term_signal, 0) << "killed by signal " << ended.term_signal;
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "Stream write error.\n");
  EXPECT_EQ(ReadFile(dir / "big_1.wav"), wave.substr(0, 100000));
  EXPECT_FALSE(Exists(dir / "later_1.wav"));
}

// The same run without a limit, so that the case above cannot pass through
// a driver that does nothing.
TEST(TobriskGuiProcess, WithoutALimitTheRunEndsNormally) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir / "big.jpg", Filler(100) + wave);
  const Ended ended = RunWindow(dir, "big.jpg", RLIM_INFINITY);
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_FALSE(Exists(dir / "notes.txt"));
  EXPECT_EQ(ReadFile(dir / "big_1.wav"), wave);
}

// A path of the command line reaches the core byte for byte, as the
// console program's do, even where its bytes are not valid in the locale's
// encoding (0xE9, Latin-1's e acute, on a UTF-8 system); Qt's own options
// before it are Qt's, not paths. The log shows text, so the proof is the
// file left behind and a summary line that is not the missing input's.
TEST(TobriskGuiProcess, CommandLinePathsReachTheCoreByteForByte) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "caf\xe9.jpg", Filler(100) + wave + Filler(100));
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY,
                                {"-platform", "offscreen", "caf\xe9.jpg"});
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = ReadFile(dir / "notes.txt");
  EXPECT_NE(notes.find("\nSUCCESS: Wav files extracted: 1 from "), std::string::npos) << notes;
  EXPECT_EQ(notes.find("does not exist"), std::string::npos) << notes;
  EXPECT_EQ(notes.rfind("-- PROCESSING: 1 of 1 : caf", 0), 0u) << notes;
  EXPECT_EQ(ReadFile(dir / "caf\xe9_1.wav"), wave);
}

// A folder on the command line, as a file manager passes it: the window
// runs the pictures of its tree (here one, a level down; the driver ends
// the window at the first summary line) and nothing else.
TEST(TobriskGuiProcess, FolderOnTheCommandLineRunsItsPictures) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  mkdir((dir / "2019").c_str(), 0755);
  mkdir((dir / "2019/trip").c_str(), 0755);
  WriteFile(dir / "2019/trip/sea.jpg", Filler(100) + wave + Filler(100));
  WriteFile(dir / "2019/memo.wav", wave);
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"2019"});
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = ReadFile(dir / "notes.txt");
  EXPECT_EQ(notes.rfind("-- PROCESSING: 1 of 1 : 2019/trip/sea.jpg\n", 0), 0u) << notes;
  EXPECT_EQ(ReadFile(dir / "2019/trip/sea_1.wav"), wave);
  EXPECT_FALSE(Exists(dir / "2019/memo_1.wav"));
}

}  // namespace
}  // namespace tobrisk::testing
