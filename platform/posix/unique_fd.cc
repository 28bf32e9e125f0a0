#include "platform/posix/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace tobrisk {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() { Close(); }

int UniqueFd::Close() {
  if (!valid()) return 0;
  return close(Release()) == 0 ? 0 : errno;
}

}  // namespace tobrisk
