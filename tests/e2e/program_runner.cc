#include "tests/e2e/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

std::string Environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::vector<std::string> CommandWords(const RunOptions& options) {
  std::vector<std::string> words;
  std::istringstream launcher(Environment("TOBRISK_LAUNCHER", ""));
  for (std::string word; launcher >> word;) words.push_back(word);
  words.push_back(options.program.empty() ? ProgramUnderTest() : options.program);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  return words;
}

struct User {
  bool switch_to = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The user to run as: nobody when an unprivileged run is asked for and the
// tests run as root; otherwise the child keeps the caller's user.
User ChildUser(const RunOptions& options) {
  if (!options.unprivileged || geteuid() != 0) return User{};
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("no user nobody");
  return User{true, nobody->pw_uid, nobody->pw_gid};
}

[[noreturn]] void StartChild(const RunOptions& options, const User& user, int out_fd, int err_fd,
                             int rss_fd, const std::vector<std::string>& words) {
  if (chdir(options.directory.c_str()) != 0) _exit(126);
  const int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  if (options.stdout_kind == StdoutKind::kClosed) {
    close(1);
  } else {
    dup2(out_fd, 1);
  }
  dup2(err_fd, 2);
  // The peak memory report comes back through the descriptor above 2.
  if (rss_fd == 3) {
    fcntl(3, F_SETFD, 0);
  } else {
    dup2(rss_fd, 3);
  }
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, options.file_size_signal_ignored ? SIG_IGN : SIG_DFL);
  // The interruptions as a shell starts a program in the foreground,
  // whatever the test runner was started with.
  for (int interruption : {SIGINT, SIGTERM, SIGHUP}) signal(interruption, SIG_DFL);
  for (int ignored : options.ignored_signals) signal(ignored, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (options.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (user.switch_to) {
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) {
      _exit(125);
    }
  }
  for (const std::string& variable : options.environment) {
    const std::size_t equals = variable.find('=');
    setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  }
  // The timer survives exec; its default action ends the process.
  alarm(options.timeout_seconds);
  std::vector<char*> argv;
  if (!options.direct && options.address_space_limit < 0) {
    argv = {const_cast<char*>(TOBRISK_MEASURED_SPAWN), const_cast<char*>("3")};
  }
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  // Last, so that nothing above runs under the limit.
  if (options.address_space_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                       static_cast<rlim_t>(options.address_space_limit)};
    setrlimit(RLIMIT_AS, &limit);
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Whether `child` has ended; it stays a zombie for the caller's waitpid.
bool Ended(pid_t child) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

// Waits until the pipe holds `capacity` bytes, so that it has no room
// left, while `child` still runs, and then keeps it full a while longer,
// so that the child's next write finds it so. False when the child ended
// first or the pipe did not fill within 20 seconds.
bool WaitUntilFull(int read_fd, int capacity, pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    int queued = 0;
    if (ioctl(read_fd, FIONREAD, &queued) != 0) return false;
    if (queued >= capacity) break;
    if (Ended(child) || std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  usleep(100 * 1000);
  return !Ended(child);
}

// A pseudo-terminal in raw mode, which passes every byte on as it is (a
// terminal's usual settings would turn LF into CR LF): `master` is the
// side the test reads, `slave` the terminal the program writes to.
void OpenTerminal(int* master, int* slave) {
  termios raw = {};
  cfmakeraw(&raw);
  if (openpty(master, slave, nullptr, &raw, nullptr) != 0) {
    throw std::runtime_error("openpty");
  }
  fcntl(*master, F_SETFD, FD_CLOEXEC);
  fcntl(*slave, F_SETFD, FD_CLOEXEC);
}

// Everything that can be read from `fd` up to its end (a pipe without
// writers, a terminal whose other side is closed).
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

std::string ProgramUnderTest() { return Environment("TOBRISK_PROGRAM", TOBRISK_DEFAULT_PROGRAM); }

std::string TargetName() { return Environment("TOBRISK_TARGET", "linux"); }

long BlockingSystemCall(int pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return -1;
  long number = -1;
  if (std::fscanf(file, "%ld", &number) != 1) number = -1;
  std::fclose(file);
  return number;
}

RunResult RunProgram(const RunOptions& options) { return StartedProgram(options).Wait(); }

StartedProgram::StartedProgram(const RunOptions& options) : options_(options) {
  const std::vector<std::string> words = CommandWords(options);
  const User user = ChildUser(options);
  const std::string out_path = streams_ / "stdout";
  const std::string err_path = streams_ / "stderr";
  int err_fd = -1;
  if (options.stderr_terminal) {
    OpenTerminal(&err_read_fd_, &err_fd);
  } else {
    err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  const std::string rss_path = streams_ / "peak_rss";
  const int rss_fd = open(rss_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int out_fd = -1;
  if (options.stdout_kind == StdoutKind::kFile) {
    out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } else if (options.stdout_kind == StdoutKind::kFullDevice) {
    out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (options.stdout_kind == StdoutKind::kTerminal) {
    OpenTerminal(&read_fd_, &out_fd);
  } else if (options.stdout_kind != StdoutKind::kClosed) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    read_fd_ = fds[0];
    out_fd = fds[1];
    if (options.stdout_kind == StdoutKind::kPipeNoReader) {
      close(read_fd_);
      read_fd_ = -1;
    }
    if (options.stdout_kind == StdoutKind::kNonBlockingPipe) {
      fcntl(out_fd, F_SETFL, fcntl(out_fd, F_GETFL) | O_NONBLOCK);
      // The smallest pipe there is (one page): it fills with the first
      // buffer the program hands on.
      pipe_capacity_ = fcntl(out_fd, F_SETPIPE_SZ, 4096);
      if (pipe_capacity_ <= 0) throw std::runtime_error("F_SETPIPE_SZ");
    }
    if (options.stdout_kind == StdoutKind::kSmallPipe) {
      pipe_capacity_ = fcntl(out_fd, F_SETPIPE_SZ, 4096);
      if (pipe_capacity_ <= 0) throw std::runtime_error("F_SETPIPE_SZ");
    }
  }
  started_ = std::chrono::steady_clock::now();
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) StartChild(options, user, out_fd, err_fd, rss_fd, words);
  if (out_fd >= 0) close(out_fd);
  close(err_fd);
  close(rss_fd);
}

StartedProgram::~StartedProgram() {
  if (waited_) return;
  kill(child_, SIGKILL);
  try {
    Wait();
  } catch (...) {
  }
}

bool StartedProgram::WaitUntilStdoutFull() {
  return read_fd_ >= 0 && pipe_capacity_ > 0 && WaitUntilFull(read_fd_, pipe_capacity_, child_);
}

RunResult StartedProgram::Wait() {
  waited_ = true;
  RunResult result;
  if (read_fd_ >= 0) {
    if (options_.stdout_kind == StdoutKind::kNonBlockingPipe) {
      result.pipe_filled = WaitUntilFull(read_fd_, pipe_capacity_, child_);
    }
    result.out = ReadToEnd(read_fd_);
    close(read_fd_);
    read_fd_ = -1;
  }
  if (err_read_fd_ >= 0) {
    result.err = ReadToEnd(err_read_fd_);
    close(err_read_fd_);
    err_read_fd_ = -1;
  }
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  result.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started_)
                          .count();
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  const std::string peak = ReadFile(streams_ / "peak_rss");
  result.peak_rss_kib = peak.empty() ? -1 : std::stol(peak);
  if (options_.stdout_kind == StdoutKind::kFile) result.out = ReadFile(streams_ / "stdout");
  if (!options_.stderr_terminal) result.err = ReadFile(streams_ / "stderr");
  return result;
}

}  // namespace tobrisk::test_support
