#include "tests/e2e/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::testing {
namespace {

std::string Environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::vector<std::string> CommandWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  std::istringstream launcher(Environment("TOBRISK_LAUNCHER", ""));
  for (std::string word; launcher >> word;) words.push_back(word);
  words.push_back(Environment("TOBRISK_PROGRAM", TOBRISK_DEFAULT_PROGRAM));
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

[[noreturn]] void StartChild(const RunOptions& options, int out_fd, int err_fd,
                             const std::vector<std::string>& words) {
  if (chdir(options.directory.c_str()) != 0) _exit(126);
  const int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  if (options.stdout_kind == StdoutKind::kClosed) {
    close(1);
  } else {
    dup2(out_fd, 1);
  }
  dup2(err_fd, 2);
  signal(SIGPIPE, SIG_DFL);
  if (options.file_size_limit >= 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

std::string TargetName() { return Environment("TOBRISK_TARGET", "linux"); }

RunResult RunProgram(const RunOptions& options) {
  const std::vector<std::string> words = CommandWords(options.arguments);
  TempDir streams;
  const std::string out_path = streams / "stdout";
  const std::string err_path = streams / "stderr";
  const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int out_fd = -1;
  int read_fd = -1;
  if (options.stdout_kind == StdoutKind::kFile) {
    out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } else if (options.stdout_kind != StdoutKind::kClosed) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    read_fd = fds[0];
    out_fd = fds[1];
    if (options.stdout_kind == StdoutKind::kPipeNoReader) {
      close(read_fd);
      read_fd = -1;
    }
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) StartChild(options, out_fd, err_fd, words);
  if (out_fd >= 0) close(out_fd);
  close(err_fd);

  RunResult result;
  if (read_fd >= 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(read_fd, buffer, sizeof buffer);
      if (got <= 0) break;
      result.out.append(buffer, static_cast<std::size_t>(got));
    }
    close(read_fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (options.stdout_kind == StdoutKind::kFile) result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

}  // namespace tobrisk::testing
