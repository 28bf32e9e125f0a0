// Standard output on POSIX systems: the failures of descriptor 1 as named
// in-out codes where the meaning is the same, as the system's errno value
// otherwise, each with the kind that says which its number is.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "console/in_out_error.h"
#include "console/standard_output.h"

namespace tobrisk {
namespace {

using Kind = StandardOutput::Kind;

// Puts `descriptor` (or nothing, for -1) in the place of descriptor 1
// while it lives.
class StandardOutputRedirect {
 public:
  explicit StandardOutputRedirect(int descriptor) : saved_(dup(STDOUT_FILENO)) {
    if (descriptor < 0) {
      close(STDOUT_FILENO);
    } else {
      dup2(descriptor, STDOUT_FILENO);
    }
  }
  ~StandardOutputRedirect() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StandardOutputRedirect(const StandardOutputRedirect&) = delete;
  StandardOutputRedirect& operator=(const StandardOutputRedirect&) = delete;

 private:
  int saved_;
};

TEST(PosixStandardOutput, MissingDescriptorIsTheInOutCode105) {
  IoStatus status;
  {
    StandardOutputRedirect redirect(-1);
    Kind kind;
    status = ProcessStandardOutput().Open(&kind);
  }
  EXPECT_EQ(status.kind(), IoStatus::Kind::kInOutCode);
  EXPECT_EQ(status.code(), kInvalidHandleCode);
  EXPECT_EQ(status.text(), "I/O error 105");
}

TEST(PosixStandardOutput, FullDeviceIsTheInOutCodeDiskFull) {
  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  IoStatus status;
  {
    StandardOutputRedirect redirect(full);
    Kind kind;
    ASSERT_TRUE(ProcessStandardOutput().Open(&kind).ok());
    status = ProcessStandardOutput().Write("abc", 3);
  }
  close(full);
  EXPECT_EQ(status.kind(), IoStatus::Kind::kInOutCode);
  EXPECT_EQ(status.code(), kDiskFullCode);
  EXPECT_EQ(status.text(), "Disk full");
}

TEST(PosixStandardOutput, PipeWithoutReaderGivesTheSystemCode) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  // The program ignores SIGPIPE from its start on; so does this test.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  IoStatus status;
  {
    StandardOutputRedirect redirect(ends[1]);
    Kind kind;
    ASSERT_TRUE(ProcessStandardOutput().Open(&kind).ok());
    status = ProcessStandardOutput().Write("abc", 3);
  }
  std::signal(SIGPIPE, previous);
  close(ends[1]);
  EXPECT_EQ(status.kind(), IoStatus::Kind::kSystemError);
  EXPECT_EQ(status.code(), EPIPE);
  EXPECT_EQ(status.text(), "I/O error " + std::to_string(EPIPE));
}

}  // namespace
}  // namespace tobrisk
