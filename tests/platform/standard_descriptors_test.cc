// Descriptors 0, 1 and 2 of a child process, closed in each way a program
// can be started: the closed ones get /dev/null, the open ones stay what
// they were, and nothing else is left open.
#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tobrisk {
namespace {

constexpr int kReportFd = 20;

// What descriptor `fd` is: "null" (/dev/null, for reading and writing),
// "kept" (the pipe it was before), "closed", or "other".
std::string State(int fd, dev_t null_device) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno == EBADF ? "closed" : "other";
  if (S_ISFIFO(st.st_mode)) return "kept";
  if (S_ISCHR(st.st_mode) && st.st_rdev == null_device &&
      (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR) {
    return "null";
  }
  return "other";
}

// In a child whose descriptors 0 to 2 are a pipe, except `closed`, and
// which may open no descriptor numbered `file_limit` or above (when not
// 0): the result of OpenStandardDescriptors, then the state of 0, 1 and
// 2, then "leak" if any of 3 to 19 is open.
std::string RunInChild(const std::vector<int>& closed, rlim_t file_limit) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    struct stat null_stat {};
    if (stat("/dev/null", &null_stat) != 0) _exit(2);
    if (dup2(report[1], kReportFd) != kReportFd) _exit(2);
    int kept[2];
    if (pipe(kept) != 0) _exit(2);
    for (int fd = 0; fd <= 2; ++fd) dup2(kept[0], fd);
    for (int fd = 3; fd < kReportFd; ++fd) close(fd);
    for (int fd : closed) close(fd);
    if (file_limit != 0) {
      const rlimit limit{file_limit, file_limit};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
    }
    std::string line = OpenStandardDescriptors() ? "true" : "false";
    // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // the memcpy inlined from " " + std::string.
    for (int fd = 0; fd <= 2; ++fd) {
      line += ' ';
      line += State(fd, null_stat.st_rdev);
    }
    for (int fd = 3; fd < kReportFd; ++fd) {
      if (fcntl(fd, F_GETFD) != -1) line += " leak";
    }
    const ssize_t written = write(kReportFd, line.data(), line.size());
    _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 2);
  }
  close(report[1]);
  std::string line;
  char buffer[256];
  ssize_t got;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0)
    line.append(buffer, static_cast<std::size_t>(got));
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + line;
  return line;
}

TEST(OpenStandardDescriptors, ClosedOnesGetDevNullOpenOnesStay) {
  struct Case {
    std::vector<int> closed;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "true kept kept kept"},        {{0}, "true null kept kept"},
      {{1}, "true kept null kept"},       {{2}, "true kept kept null"},
      {{0, 2}, "true null kept null"},    {{1, 2}, "true kept null null"},
      {{0, 1, 2}, "true null null null"},
  };
  for (const Case& c : cases) {
    std::string closed;
    for (int fd : c.closed) closed += std::to_string(fd) + " ";
    EXPECT_EQ(RunInChild(c.closed, 0), c.expected) << "closed: " << closed;
  }
}

// Where no descriptor can be opened in the place of a closed one, the
// function says so, and the ones it could open stay open.
TEST(OpenStandardDescriptors, FailsWhenDevNullCannotBeOpened) {
  EXPECT_EQ(RunInChild({2}, 2), "false kept kept closed");
  EXPECT_EQ(RunInChild({1, 2}, 2), "false kept null closed");
}

}  // namespace
}  // namespace tobrisk
