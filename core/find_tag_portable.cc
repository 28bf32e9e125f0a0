// The tag search in plain C++, which runs on every processor: taken where
// no vector variant runs, and by the SSE2 one for fewer than 16 starts.
//
// Eight starts are tested at once in 64-bit words: the words loaded at
// offsets 0 to 3 are XORed with one letter of the tag each and ORed, so a
// zero byte marks the start of a tag. The zero bytes are found exactly
// (no borrow runs from one byte into the next), and the work per byte is
// the same whatever the data holds.
#include <bit>
#include <cstring>

#include "core/find_tag.h"
#include "core/find_tag_searches.h"

namespace tobrisk {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

inline std::uint64_t Load(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// High bit of byte j set when a tag starts at the byte that sits at j in
// the word loaded at `at`.
inline std::uint64_t TagStarts(const std::uint8_t* at) {
  const std::uint64_t differs = (Load(at) ^ ('R' * kOnes)) | (Load(at + 1) ^ ('I' * kOnes)) |
                                (Load(at + 2) ^ ('F' * kOnes)) | (Load(at + 3) ^ ('F' * kOnes));
  return ~(((differs & kLow7) + kLow7) | differs | kLow7);
}

// Offset of the first marked start, in memory order.
inline std::size_t First(std::uint64_t starts) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(starts)
                                                             : std::countl_zero(starts);
  return static_cast<std::size_t>(bit / 8);
}

}  // namespace

std::size_t FindTagPortable(const std::uint8_t* data, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    if (const std::uint64_t starts = TagStarts(data + i)) return i + First(starts);
  }
  for (; i < count; ++i) {
    if (IsTag(data + i)) return i;
  }
  return count;
}

}  // namespace tobrisk
