// Runs the program under test as a separate process in a given folder and
// collects what it left on its standard streams and its exit code.
//
// The program is $TOBRISK_PROGRAM (the built tobrisk by default), started
// through $TOBRISK_LAUNCHER when that is set (for example "wine"). The
// runner starts it through measured_spawn, which reports the process's
// peak memory.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {

enum class StdoutKind {
  kFile,             // a regular file
  kPipe,             // a pipe read to its end
  kPipeNoReader,     // a pipe whose reading end is already closed
  kClosed,           // file descriptor 1 not open at all
  kFullDevice,       // /dev/full, a character device that takes no byte
  kNonBlockingPipe,  // a pipe in non-blocking mode, shrunk to one page,
                     // whose reader starts only once the pipe is full, so
                     // that it refuses bytes for a while
  kSmallPipe,        // a pipe shrunk to one page, in blocking mode, which the
                     // test leaves unread until it waits for the end
  kTerminal,         // a terminal (a pseudo-terminal in raw mode, so that the
                     // bytes arrive unchanged)
};

struct RunOptions {
  std::vector<std::string> arguments;
  std::string directory;
  StdoutKind stdout_kind = StdoutKind::kFile;
  // Largest file the process may write (RLIMIT_FSIZE); -1 for none.
  long long file_size_limit = -1;
  // Whether the process starts with SIGXFSZ ignored, so that the limit
  // shows as a write error, or with its default action, which ends a
  // process that does not ignore the signal itself.
  bool file_size_signal_ignored = true;
  // Run as an unprivileged user (nobody/nogroup) when the tests run as
  // root, so that permissions apply; as the caller otherwise.
  bool unprivileged = false;
  // The process is killed after this many seconds, so that a hang fails
  // the test instead of stopping the suite.
  unsigned timeout_seconds = 100;
  // Variables ("NAME=value") added to the program's environment.
  std::vector<std::string> environment = {};
  // Largest address space the process may map (RLIMIT_AS); -1 for none.
  // Such a run is started directly, without measured_spawn, whose own
  // needs would otherwise count.
  long long address_space_limit = -1;
  // Started directly, without measured_spawn (so no peak memory), so that
  // the process id is the program's own: for runs that get signals.
  bool direct = false;
  // Signals the process starts with ignored, as nohup or a shell's
  // background job starts it; SIGINT, SIGTERM and SIGHUP are otherwise
  // at their default action.
  std::vector<int> ignored_signals = {};
  // Standard error on a terminal of its own (as kTerminal) instead of a
  // file.
  bool stderr_terminal = false;
  // The program to run instead of $TOBRISK_PROGRAM, for example a copy of
  // it under another name.
  std::string program = {};
};

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;         // -1 when the process did not exit normally
  int term_signal = 0;        // the signal that ended it, if one did
  long peak_rss_kib = -1;     // largest resident set size it reached, in KiB
  long long elapsed_ms = -1;  // from the start of the process to its end
  // kNonBlockingPipe: whether the pipe was seen full, with the process
  // still running, before the reader started.
  bool pipe_filled = false;
};

RunResult RunProgram(const RunOptions& options);

// A run that the test acts on while it goes: started, then waited for.
class StartedProgram {
 public:
  explicit StartedProgram(const RunOptions& options);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // The process id of the program itself when started directly.
  int pid() const { return child_; }
  // kSmallPipe: waits until the pipe is full while the process still
  // runs, so that its next hand-on blocks; false when it ended first or the
  // pipe did not fill within 20 seconds.
  bool WaitUntilStdoutFull();
  // Waits for the end of the run and collects what it left.
  RunResult Wait();

 private:
  RunOptions options_;
  TempDir streams_;  // holds the collected streams
  int child_ = -1;
  int read_fd_ = -1;
  int err_read_fd_ = -1;   // a terminal's side from which standard error is read
  int pipe_capacity_ = 0;  // of a non-blocking pipe, once shrunk
  std::chrono::steady_clock::time_point started_;
  bool waited_ = false;
};

// The number of the system call that the thread of the process `pid` is
// blocked in (Linux, from /proc/<pid>/syscall); -1 while it runs, or when
// that cannot be read.
long BlockingSystemCall(int pid);

// The path of the program under test.
std::string ProgramUnderTest();

// "linux" or "win32": which build of the program is under test.
std::string TargetName();

}  // namespace tobrisk::test_support
