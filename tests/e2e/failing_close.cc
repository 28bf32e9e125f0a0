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

namespace {

using CloseFunction = int (*)(int);

CloseFunction RealClose() {
  static const auto real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  return real;
}

// Whether `fd` is open on a file whose final name component is `name`.
bool IsTheFile(int fd, const char* name) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* slash = std::strrchr(target, '/');
  return std::strcmp(slash == nullptr ? target : slash + 1, name) == 0;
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
