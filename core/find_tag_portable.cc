// The tag search in plain C++, which runs on every processor: taken where
// no vector variant runs, and by the SSE2 one for fewer than 16 starts.
//
// Eight starts are tested at once in 64-bit words: the words loaded at
// offsets 0 to 7 are XORed with one byte of a tag each and ORed, so a zero
// byte marks the start of that tag. The zero bytes are found exactly (no
// borrow runs from one byte into the next). The last two letters ("FF",
// "64") are tested first, on the words at offsets 2 and 3 alone; the rest
// only in a word that holds such a candidate, so the work per byte is
// bounded whatever the data holds. The last starts, where the words would
// reach past the caller's bytes, are tested one by one.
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

// Zero in every byte of `word` that holds `byte`.
inline std::uint64_t Differs(std::uint64_t word, char byte) {
  return word ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(byte)) * kOnes);
}

// High bit set in each byte that is zero in `differs`, and nowhere else.
inline std::uint64_t ZeroBytes(std::uint64_t differs) {
  return ~(((differs & kLow7) + kLow7) | differs | kLow7);
}

// High bit of byte j set when a tag starts at the byte that sits at j in
// the word loaded at `at`: "RIFF", or "RF64" or "BW64" followed by four
// bytes 0xFF. Reads the words at offsets 0 to 7.
inline std::uint64_t TagStarts(const std::uint8_t* at) {
  const std::uint64_t third = Load(at + 2);
  const std::uint64_t fourth = Load(at + 3);
  const std::uint64_t not_ff = Differs(third, 'F') | Differs(fourth, 'F');
  const std::uint64_t not_64 = Differs(third, '6') | Differs(fourth, '4');
  if ((ZeroBytes(not_ff) | ZeroBytes(not_64)) == 0) return 0;
  const std::uint64_t first = Load(at);
  const std::uint64_t second = Load(at + 1);
  const std::uint64_t not_r = Differs(first, 'R');
  const std::uint64_t not_size_field = ~(Load(at + 4) & Load(at + 5) & Load(at + 6) & Load(at + 7));
  const std::uint64_t not_rf64_end = not_64 | not_size_field;
  return ZeroBytes(not_ff | not_r | Differs(second, 'I')) |
         ZeroBytes(not_rf64_end | not_r | Differs(second, 'F')) |
         ZeroBytes(not_rf64_end | Differs(first, 'B') | Differs(second, 'W'));
}

// Offset of the first marked start, in memory order.
inline std::size_t First(std::uint64_t starts) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(starts)
                                                             : std::countl_zero(starts);
  return static_cast<std::size_t>(bit / 8);
}

// Whether a tag starts at data[start], of the `count` starts and three
// bytes beyond them that the caller gave: of the four bytes 0xFF after an
// RF64 tag, those that lie beyond are not looked at.
bool TagAt(const std::uint8_t* data, std::size_t start, std::size_t count) {
  if (IsTag(data + start)) return true;
  if (!IsRf64Tag(data + start)) return false;
  for (std::size_t i = start + 4; i < start + 8 && i < count + 3; ++i) {
    if (data[i] != 0xFF) return false;
  }
  return true;
}

}  // namespace

std::size_t FindTagPortable(const std::uint8_t* data, std::size_t count) {
  std::size_t i = 0;
  // The words at offsets up to 7 read 4 bytes more than the three past the
  // last start.
  for (; i + 8 + 4 <= count; i += 8) {
    if (const std::uint64_t starts = TagStarts(data + i)) return i + First(starts);
  }
  for (; i < count; ++i) {
    if (TagAt(data, i, count)) return i;
  }
  return count;
}

}  // namespace tobrisk
