// The process's standard output as the platform gives it. One
// implementation per platform (posix/, win32/).
#pragma once

#include <cstddef>
#include <string>

namespace tobrisk {

// The outcome of an operation on standard output: code 0 for success,
// otherwise the in-out error code and its message.
struct OutputStatus {
  int code = 0;
  std::string message;
  bool ok() const { return code == 0; }
};

class StandardOutput {
 public:
  enum class Kind { kCharacterDevice, kDiskFile, kPipe };

  virtual ~StandardOutput() = default;

  // Takes the process's standard output handle and tells its kind. Fails
  // when there is no handle, or it is neither a character device, a disk
  // file nor a pipe.
  virtual OutputStatus Open(Kind* kind) = 0;

  // Hands all `count` bytes to the system.
  virtual OutputStatus Write(const char* data, std::size_t count) = 0;
};

StandardOutput& ProcessStandardOutput();

}  // namespace tobrisk
