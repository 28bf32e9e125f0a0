// A library for LD_PRELOAD that sends the process SIGTERM during one read
// of its input: the pread() at offset TOBRISK_SIGNAL_READ_AT of the file
// whose final name component is TOBRISK_SIGNAL_READ_FILE. The signal is
// raised inside that pread(), as it comes to a read that a network or FUSE
// file system keeps blocked; should the process go on after it, the read
// stays blocked, as one from a server that has gone away.
//
// With TOBRISK_SIGNAL_READ_CUT set, that read instead finds the input
// ended (the chunk being copied fails), and the signal comes inside the
// first write() to standard error that follows, the failure report's.
//
// The file is on a file system that reads only, as many network file
// systems do: it cannot be mapped (mmap() answers ENODEV) and the system
// cannot copy from it (copy_file_range() answers EXDEV), so the program
// scans and copies it with pread(). Every other call is left alone.

// Fortified headers define pread() inline, which this library defines.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
using MmapFunction = void* (*)(void*, size_t, int, int, int, off_t);
using CopyFunction = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

PreadFunction RealPread() {
  static const auto real = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread"));
  return real;
}

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

MmapFunction RealMmap() {
  static const auto real = reinterpret_cast<MmapFunction>(dlsym(RTLD_NEXT, "mmap"));
  return real;
}

CopyFunction RealCopy() {
  static const auto real = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "copy_file_range"));
  return real;
}

// Whether `fd` is the input that the library reads for the program.
bool IsTheInput(int fd) {
  const char* name = std::getenv("TOBRISK_SIGNAL_READ_FILE");
  return fd >= 0 && name != nullptr && IsTheFile(fd, name);
}

bool done = false;
bool signal_on_report = false;

bool IsTheRead(int fd, off_t offset) {
  const char* name = std::getenv("TOBRISK_SIGNAL_READ_FILE");
  const char* at = std::getenv("TOBRISK_SIGNAL_READ_AT");
  return name != nullptr && at != nullptr && offset == std::atoll(at) && IsTheFile(fd, name);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (!done) {
    const int saved_errno = errno;
    if (IsTheRead(fd, offset)) {
      done = true;
      if (std::getenv("TOBRISK_SIGNAL_READ_CUT") != nullptr) {
        signal_on_report = true;
        return 0;
      }
      raise(SIGTERM);
      for (;;) pause();
    }
    errno = saved_errno;
  }
  return RealPread()(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  if (signal_on_report && fd == STDERR_FILENO) {
    signal_on_report = false;
    raise(SIGTERM);
  }
  return RealWrite()(fd, data, count);
}

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd,
                      off_t offset) {
  if (IsTheInput(fd)) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  return RealMmap()(address, length, protection, flags, fd, offset);
}

extern "C" void* mmap64(void* address, size_t length, int protection, int flags, int fd,
                        off_t offset) {
  return mmap(address, length, protection, flags, fd, offset);
}

extern "C" ssize_t copy_file_range(int fd_in, off64_t* offset_in, int fd_out, off64_t* offset_out,
                                   size_t length, unsigned flags) {
  if (IsTheInput(fd_in)) {
    errno = EXDEV;
    return -1;
  }
  return RealCopy()(fd_in, offset_in, fd_out, offset_out, length, flags);
}
