// For the LD_PRELOAD libraries of the end-to-end tests: which file a
// descriptor is open on, told by its final name component. Header only, so
// that each library stays one object built without sanitizers.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tobrisk::preload {

// Whether `fd` is open on a file whose final name component is `name`.
inline bool IsTheFile(int fd, const char* name) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* slash = std::strrchr(target, '/');
  return std::strcmp(slash == nullptr ? target : slash + 1, name) == 0;
}

}  // namespace tobrisk::preload
