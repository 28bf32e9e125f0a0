// The tag search for x86 processors that have SSE2 and nothing newer.
#include "core/find_tag.h"
#include "core/find_tag_sse2.h"

namespace tobrisk {

std::size_t FindTag(const std::uint8_t* data, std::size_t count) {
  return sse2::FindTagSse2(data, count);
}

}  // namespace tobrisk
