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

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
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
