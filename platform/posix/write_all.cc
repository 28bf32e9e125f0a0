#include "platform/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tobrisk {

int WriteAll(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, data, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Full for now. A reader that has gone away shows as an error of
        // the next write, so waiting here cannot last beyond it.
        pollfd writable{fd, POLLOUT, 0};
        while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
        }
        continue;
      }
      return errno;
    }
    // Nothing taken and no error: the device has no room.
    if (put == 0) return ENOSPC;
    data += put;
    count -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace tobrisk
