// Writing a whole block of bytes to a file descriptor on POSIX systems.
#pragma once

#include <cstddef>

namespace tobrisk {

// Writes all `count` bytes to `fd`, going on after an interrupted write and,
// when the descriptor is in non-blocking mode (which whoever shares it may
// have set), waiting until it takes more. Returns 0, or the errno value of
// the failure that stopped it.
int WriteAll(int fd, const char* data, std::size_t count);

}  // namespace tobrisk
