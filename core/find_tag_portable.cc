// Tag search in plain C++, for targets without a faster search of their own.
// It tests the last byte first: in most data that rejects a start at once.
#include "core/find_tag.h"

namespace tobrisk {

std::size_t FindTag(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (data[i + 3] == 'F' && data[i + 2] == 'F' && data[i + 1] == 'I' &&
        data[i] == 'R') {
      return i;
    }
  }
  return count;
}

}  // namespace tobrisk
