// Runs the program under test as a separate process in a given folder and
// collects what it left on its standard streams and its exit code.
//
// The program is $TOBRISK_PROGRAM (the built tobrisk by default), started
// through $TOBRISK_LAUNCHER when that is set (for example "wine").
#pragma once

#include <string>
#include <vector>

namespace tobrisk::testing {

enum class StdoutKind {
  kFile,          // a regular file
  kPipe,          // a pipe read to its end
  kPipeNoReader,  // a pipe whose reading end is already closed
  kClosed,        // file descriptor 1 not open at all
};

struct RunOptions {
  std::vector<std::string> arguments;
  std::string directory;
  StdoutKind stdout_kind = StdoutKind::kFile;
  // Largest file the process may write (RLIMIT_FSIZE), with SIGXFSZ
  // ignored so that the limit shows as a write error; -1 for none.
  long long file_size_limit = -1;
};

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the process did not exit normally
};

RunResult RunProgram(const RunOptions& options);

// "linux" or "win32": which build of the program is under test.
std::string TargetName();

}  // namespace tobrisk::testing
