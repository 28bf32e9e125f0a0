// A library for LD_PRELOAD that cuts a sparse file while the process steps
// over its holes: at the first lseek(SEEK_DATA) on the file whose final
// name component is TOBRISK_CUT_FILE, the file is truncated to
// TOBRISK_CUT_TO bytes before the question is answered, as another process
// that cuts the file inside a hole while it is scanned would. Every other
// call is left alone.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using SeekFunction = off_t (*)(int, off_t, int);

SeekFunction RealSeek() {
  static const auto real = reinterpret_cast<SeekFunction>(dlsym(RTLD_NEXT, "lseek"));
  return real;
}

bool cut = false;

}  // namespace

extern "C" off_t lseek(int fd, off_t offset, int whence) {
  if (whence == SEEK_DATA && !cut) {
    const int saved_errno = errno;
    const char* name = std::getenv("TOBRISK_CUT_FILE");
    const char* to = std::getenv("TOBRISK_CUT_TO");
    if (name != nullptr && to != nullptr && IsTheFile(fd, name)) {
      cut = true;
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      if (truncate(link, std::atoll(to)) != 0) std::abort();
    }
    errno = saved_errno;
  }
  return RealSeek()(fd, offset, whence);
}

extern "C" off_t lseek64(int fd, off_t offset, int whence) { return lseek(fd, offset, whence); }
