// A library for LD_PRELOAD that sends the process SIGTERM right after one
// write() or copy_file_range() to one file: the one after which it holds exactly
// TOBRISK_SIGNAL_AT_SIZE bytes, in the file whose final name component is
// TOBRISK_SIGNAL_FILE. The signal is raised before write() returns, so it
// comes at a moment that a signal from outside hits only by chance, such
// as right after an output's last byte. Every other call is left alone.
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

using CopyFunction = ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned);

CopyFunction RealCopy() {
  static const auto real = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "copy_file_range"));
  return real;
}

bool raised = false;

void SignalAt(int fd, ssize_t result) {
  if (raised || result <= 0) return;
  const int saved_errno = errno;
  const char* name = std::getenv("TOBRISK_SIGNAL_FILE");
  const char* size = std::getenv("TOBRISK_SIGNAL_AT_SIZE");
  if (name != nullptr && size != nullptr && IsTheFile(fd, name) &&
      lseek(fd, 0, SEEK_CUR) == std::atoll(size)) {
    raised = true;
    raise(SIGTERM);
  }
  errno = saved_errno;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  const ssize_t result = RealWrite()(fd, data, count);
  SignalAt(fd, result);
  return result;
}

extern "C" ssize_t copy_file_range(int in, off_t* in_offset, int out, off_t* out_offset,
                                   size_t count, unsigned flags) {
  const ssize_t result = RealCopy()(in, in_offset, out, out_offset, count, flags);
  SignalAt(out, result);
  return result;
}
