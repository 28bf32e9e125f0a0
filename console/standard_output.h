// The process's standard output as the platform gives it. One
// implementation per platform (posix/, win32/).
#pragma once

#include <cstddef>

#include "core/io_status.h"

namespace tobrisk {

// Every operation fails with the in-out error code and its message.
class StandardOutput {
 public:
  enum class Kind { kCharacterDevice, kDiskFile, kPipe };

  virtual ~StandardOutput() = default;

  // Takes the process's standard output handle and tells its kind. Fails
  // when there is no handle, or it is neither a character device, a disk
  // file nor a pipe.
  virtual IoStatus Open(Kind* kind) = 0;

  // Hands all `count` bytes to the system.
  virtual IoStatus Write(const char* data, std::size_t count) = 0;
};

StandardOutput& ProcessStandardOutput();

}  // namespace tobrisk
