#include "core/format_percent.h"

#include <limits>

namespace tobrisk {

std::string FormatPercent(std::int64_t position, std::int64_t size) {
  std::int64_t percent;
  if (position <= std::numeric_limits<std::int64_t>::max() / 200 - size) {
    percent = (200 * position + size) / (2 * size);
  } else {
    // Beyond 40 PiB the exact formula would overflow; split the position so
    // that the rounding stays exact: position = whole * size + rest.
    const std::int64_t whole = position / size;
    const std::int64_t rest = position % size;
    // 100 * rest / size, rounded half up, without forming 200 * rest.
    const long double fraction =
        static_cast<long double>(rest) * 100.0L / static_cast<long double>(size);
    percent = whole * 100 + static_cast<std::int64_t>(fraction + 0.5L);
  }
  if (percent == 0) return std::string();
  return std::to_string(percent);
}

}  // namespace tobrisk
