// A library for LD_PRELOAD that sends the process SIGTERM right after one
// write() to one file: the write after which the file holds exactly
// TOBRISK_SIGNAL_AT_SIZE bytes, in the file whose final name component is
// TOBRISK_SIGNAL_FILE. The signal is raised before write() returns, so it
// comes at a moment that a signal from outside hits only by chance, such
// as right after an output's last byte. Every other write() is left alone.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

bool raised = false;

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  const ssize_t result = RealWrite()(fd, data, count);
  if (raised || result <= 0) return result;
  const int saved_errno = errno;
  const char* name = std::getenv("TOBRISK_SIGNAL_FILE");
  const char* size = std::getenv("TOBRISK_SIGNAL_AT_SIZE");
  if (name != nullptr && size != nullptr && IsTheFile(fd, name) &&
      lseek(fd, 0, SEEK_CUR) == std::atoll(size)) {
    raised = true;
    raise(SIGTERM);
  }
  errno = saved_errno;
  return result;
}
