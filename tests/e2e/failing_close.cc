// A library for LD_PRELOAD that makes close() fail for one file, the way a
// network or quota filesystem reports at close that written bytes were
// lost: the descriptor is released as usual, and close() then answers -1
// with EIO. The file is the one whose final name component is the value of
// TOBRISK_FAIL_CLOSE_OF; every other close() is left alone.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preload_file_name.h"

namespace {

using tobrisk::preload::IsTheFile;

using CloseFunction = int (*)(int);

CloseFunction RealClose() {
  static const auto real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  return real;
}

}  // namespace

extern "C" int close(int fd) {
  const char* name = std::getenv("TOBRISK_FAIL_CLOSE_OF");
  const bool fail = name != nullptr && *name != '\0' && IsTheFile(fd, name);
  const int result = RealClose()(fd);
  if (!fail || result != 0) return result;
  errno = EIO;
  return -1;
}
