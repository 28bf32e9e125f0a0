// A library for LD_PRELOAD that makes the system answer for one input as
// some filesystems do. For the file whose final name component is
// TOBRISK_ODD_FILE:
//   TOBRISK_ODD_COPY=partial-eio  copy_file_range() from it copies at most
//                                 4 KiB, and the call after each such copy
//                                 fails with EIO;
//   TOBRISK_ODD_COPY=zero         copy_file_range() from it copies nothing
//                                 and answers 0, as if at the end;
//   TOBRISK_ODD_SEEK=einval       lseek() with SEEK_DATA or SEEK_HOLE on it
//                                 fails with EINVAL, as where the system
//                                 cannot tell holes.
// Every other call is left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using CopyFunction = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
using SeekFunction = off_t (*)(int, off_t, int);

bool Is(const char* variable, const char* value) {
  const char* set = std::getenv(variable);
  return set != nullptr && std::strcmp(set, value) == 0;
}

bool IsOddFile(int fd) {
  const char* name = std::getenv("TOBRISK_ODD_FILE");
  return name != nullptr && IsTheFile(fd, name);
}

bool copied_last = false;

off_t OddSeek(const char* real_name, int fd, off_t offset, int whence) {
  if ((whence == SEEK_DATA || whence == SEEK_HOLE) && Is("TOBRISK_ODD_SEEK", "einval") &&
      IsOddFile(fd)) {
    errno = EINVAL;
    return -1;
  }
  static const auto real = reinterpret_cast<SeekFunction>(dlsym(RTLD_NEXT, real_name));
  return real(fd, offset, whence);
}

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset,
                                   size_t length, unsigned int flags) {
  static const auto real = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "copy_file_range"));
  if (IsOddFile(in)) {
    if (Is("TOBRISK_ODD_COPY", "zero")) return 0;
    if (Is("TOBRISK_ODD_COPY", "partial-eio")) {
      if (copied_last) {
        copied_last = false;
        errno = EIO;
        return -1;
      }
      copied_last = true;
      return real(in, in_offset, out, out_offset, length < 4096 ? length : 4096, flags);
    }
  }
  return real(in, in_offset, out, out_offset, length, flags);
}

extern "C" off_t lseek(int fd, off_t offset, int whence) {
  return OddSeek("lseek", fd, offset, whence);
}

extern "C" off64_t lseek64(int fd, off64_t offset, int whence) {
  return OddSeek("lseek64", fd, offset, whence);
}
