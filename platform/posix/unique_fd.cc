/*
 * Closes a descriptor and turns a failure into its errno value.
 */
#include "platform/posix/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace tobrisk {

int FileDescriptorTraits::Release(int fd) { return close(fd) == 0 ? 0 : errno; }

}  // namespace tobrisk
