// Standard output on POSIX systems: file descriptor 1.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/in_out_error.h"
#include "console/standard_output.h"
#include "platform/posix/write_all.h"

namespace tobrisk {
namespace {

// The failure for an errno value: the named in-out code where the meaning
// is the same, the errno value itself otherwise. An errno value passed on
// keeps the plain "I/O error" message even where its number is that of a
// named in-out code (EIO is 5): its kind says it is the system's.
IoStatus StatusFromErrno(int error) {
  int code;
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      code = kDiskFullCode;
      break;
    case EACCES:
    case EPERM:
      code = kFileAccessDeniedCode;
      break;
    case EBADF:
      code = kInvalidHandleCode;
      break;
    default:
      return IoStatus::Failure(error, "I/O error " + std::to_string(error));
  }
  return IoStatus::InOutFailure(code, InOutErrorMessage(code));
}

class PosixStandardOutput final : public StandardOutput {
 public:
  IoStatus Open(Kind* kind) override {
    // SIGPIPE and SIGXFSZ are ignored from start-up on (PrepareProcess), so
    // that a reader that has gone away and a file-size limit show as
    // failed writes.
    struct stat info;
    if (fstat(STDOUT_FILENO, &info) != 0) {
      return StatusFromErrno(EBADF);
    }
    if (S_ISCHR(info.st_mode)) {
      *kind = Kind::kCharacterDevice;
    } else if (S_ISREG(info.st_mode)) {
      *kind = Kind::kDiskFile;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
      *kind = Kind::kPipe;
    } else {
      return StatusFromErrno(EBADF);
    }
    return IoStatus();
  }

  IoStatus Write(const char* data, std::size_t count) override {
    const int error = WriteAll(STDOUT_FILENO, data, count);
    return error == 0 ? IoStatus() : StatusFromErrno(error);
  }
};

}  // namespace

StandardOutput& ProcessStandardOutput() {
  static PosixStandardOutput output;
  return output;
}

}  // namespace tobrisk
