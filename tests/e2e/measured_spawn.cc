// measured_spawn FD PROGRAM [ARGUMENT...]
//
// Runs PROGRAM as a child, writes the child's peak resident set size in
// KiB to descriptor FD and ends as the child ended. The test runner starts
// the program under test through it: a process forked straight from the
// test carries the test's own memory into its peak, one forked from this
// small program does not.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  const int report_fd = std::atoi(argv[1]);
  // The runner's timer belongs to the program, not to this process.
  const unsigned left = alarm(0);
  const pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    close(report_fd);
    alarm(left);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const std::string peak = std::to_string(usage.ru_maxrss);
  if (write(report_fd, peak.data(), peak.size()) < 0) return 127;
  close(report_fd);
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
