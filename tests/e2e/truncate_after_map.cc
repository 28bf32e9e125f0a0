// A library for LD_PRELOAD that cuts a file right after the process looked
// at it: after the TOBRISK_TRUNCATE_AT_LOOK-th mmap() or pread() of the
// file whose final name component is TOBRISK_TRUNCATE_FILE, the file is
// truncated to TOBRISK_TRUNCATE_TO bytes before the call returns, as
// another process that cuts the file while it is scanned would (the scan
// looks at each part of its input through a view or by reading it,
// whichever costs less). Every other call is left alone.

// Fortified headers define pread() inline, which this library defines.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using MapFunction = void* (*)(void*, size_t, int, int, int, off_t);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

MapFunction RealMap() {
  static const auto real = reinterpret_cast<MapFunction>(dlsym(RTLD_NEXT, "mmap"));
  return real;
}

PreadFunction RealPread() {
  static const auto real = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread"));
  return real;
}

long looks = 0;

// Counts one look at `fd` and cuts the file when it is the one.
void Looked(int fd) {
  const int saved_errno = errno;
  const char* name = std::getenv("TOBRISK_TRUNCATE_FILE");
  const char* at_look = std::getenv("TOBRISK_TRUNCATE_AT_LOOK");
  const char* to = std::getenv("TOBRISK_TRUNCATE_TO");
  if (name != nullptr && at_look != nullptr && to != nullptr && IsTheFile(fd, name) &&
      ++looks == std::atol(at_look)) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (truncate(link, std::atoll(to)) != 0) std::abort();
  }
  errno = saved_errno;
}

}  // namespace

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd,
                      off_t offset) {
  void* const result = RealMap()(address, length, protection, flags, fd, offset);
  if (result != MAP_FAILED && fd >= 0) Looked(fd);
  return result;
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  const ssize_t result = RealPread()(fd, buffer, count, offset);
  if (result >= 0) Looked(fd);
  return result;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}
