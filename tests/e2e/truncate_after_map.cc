// A library for LD_PRELOAD that cuts a file right after the process mapped
// it: after the TOBRISK_TRUNCATE_AT_VIEW-th mmap() of the file whose final
// name component is TOBRISK_TRUNCATE_FILE, the file is truncated to
// TOBRISK_TRUNCATE_TO bytes before mmap() returns, as another process that
// cuts the file while it is scanned would. Every other call is left alone.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using MapFunction = void* (*)(void*, size_t, int, int, int, off_t);

MapFunction RealMap() {
  static const auto real = reinterpret_cast<MapFunction>(dlsym(RTLD_NEXT, "mmap"));
  return real;
}

long maps = 0;

}  // namespace

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd,
                      off_t offset) {
  void* const result = RealMap()(address, length, protection, flags, fd, offset);
  if (result == MAP_FAILED || fd < 0) return result;
  const int saved_errno = errno;
  const char* name = std::getenv("TOBRISK_TRUNCATE_FILE");
  const char* at_view = std::getenv("TOBRISK_TRUNCATE_AT_VIEW");
  const char* to = std::getenv("TOBRISK_TRUNCATE_TO");
  if (name != nullptr && at_view != nullptr && to != nullptr && IsTheFile(fd, name) &&
      ++maps == std::atol(at_view)) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (truncate(link, std::atoll(to)) != 0) std::abort();
  }
  errno = saved_errno;
  return result;
}
