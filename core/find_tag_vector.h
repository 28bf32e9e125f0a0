// The search for the tags with vector instructions, written once for every
// vector width.
//
// Blocks of kWidth starts are tested whole, with no branch per start: the
// block is loaded at offsets 0 to 7 and each load compared with one byte
// of each tag. A pass over four blocks first looks only at the loads at
// offsets 2 and 3, in pairs of bytes (16-bit lanes): a pair "FF" marks the
// RIFF tag that may start two bytes before it, and a pair 0xFF 0xFF at
// offset 2 the RF64 tags that may start up to four bytes before it (their
// size field is four bytes 0xFF). For the latter the largest byte of the four
// blocks is taken, lane by lane, so a pass marks one wherever some block
// has 0xFF in each of a lane's bytes. The full test runs only in a pass
// that holds such a candidate. Random data almost never does, runs of
// partial tags (R, RI, RIF, RIFR, RF6, BW6 repeated) never do, and the
// worst inputs, a candidate in every pass ("F" or 0xFF repeated), cost the
// full test on top of the first one: a bounded amount of work per byte on
// every input.
//
// An RF64 tag in the last three starts of a pass is the next pass's
// candidate, so the full test of a pass looks at the four starts before it
// as well. The last starts, where the bytes of the full test would reach
// past the caller's, are tested one by one.
//
// Each instruction set describes its vector in a struct V:
//
//   using Vector = ...;                        the vector type
//   static constexpr std::size_t kWidth;       its bytes, at most 32
//   static Vector Load(const std::uint8_t*);   kWidth bytes, any alignment
//   static Vector LoadOnce(const std::uint8_t*);
//                                              the same, loaded once for
//                                              all the instructions that
//                                              use them
//   static Vector Splat(char);                 the byte in every lane
//   static Vector Splat16(std::uint16_t);      the pair of bytes in every
//                                              16-bit lane, little-endian
//   static Vector Equal(Vector, Vector);       all ones where bytes match
//   static Vector Equal16(Vector, Vector);     ... where 16-bit lanes match
//   static Vector And(Vector, Vector);
//   static Vector Or(Vector, Vector);
//   static Vector Max(Vector, Vector);         the larger unsigned byte
//   static unsigned MoveMask(Vector);          bit i: top bit of byte i
//
// and instantiates VectorTagSearch<V> in a source file of its own, which
// the build compiles for that instruction set (core/CMakeLists.txt). V is
// declared in an unnamed namespace there, so every function of the
// instance has internal linkage: the linker can never hand code built for
// one instruction set to a caller built for another. For the same reason
// this header includes nothing whose inline functions the search would
// call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

template <class V>
class VectorTagSearch {
 public:
  // FindTag for count >= V::kWidth.
  static std::size_t Find(const std::uint8_t* data, std::size_t count) {
    constexpr std::size_t kBlock = V::kWidth;
    constexpr std::size_t kPass = 4 * kBlock;
    // The full test of a block reads the kBlock bytes at each of its
    // offsets up to 7: 4 more than the three past the last start.
    constexpr std::size_t kFullTestReach = 4;
    // How many starts before a pass it may mark an RF64 tag for.
    constexpr std::size_t kLookBack = 4;
    std::size_t i = 0;
    for (; i + kPass + kFullTestReach <= count; i += kPass) {
      const unsigned candidates = PassCandidates(data + i);
      if (candidates == 0) continue;
      // The starts before the pass, as the lowest of a block's (passes
      // start at multiples of kPass, so the first has none before it): an
      // RF64 tag there is this pass's candidate, a RIFF tag was the pass
      // before's.
      if (i > 0) {
        const unsigned before = Rf64Starts(data + i - kLookBack) & ((1u << kLookBack) - 1);
        if (before != 0) return i - kLookBack + Lowest(before);
      }
      for (std::size_t block = i; block < i + kPass; block += kBlock) {
        const unsigned starts =
            (candidates & kRiffCandidate) != 0 ? TagStarts(data + block) : Rf64Starts(data + block);
        if (starts != 0) return block + Lowest(starts);
      }
    }
    // The starts just before here may hold an RF64 tag that only the pass
    // from here would have marked.
    i = i >= kLookBack ? i - kLookBack : 0;
    for (; i + kBlock + kFullTestReach <= count; i += kBlock) {
      if (const unsigned starts = TagStarts(data + i)) return i + Lowest(starts);
    }
    for (; i < count; ++i) {
      if (TagAt(data, i, count)) return i;
    }
    return count;
  }

 private:
  using Vector = typename V::Vector;
  static_assert(V::kWidth <= 32, "a block's starts must fit in the unsigned mask");

  static Vector Equal(Vector bytes, char letter) { return V::Equal(bytes, V::Splat(letter)); }

  // What the first test of a pass found.
  static constexpr unsigned kRiffCandidate = 1;  // "FF" at + 2 and + 3 of a start
  static constexpr unsigned kRf64Candidate = 2;  // 0xFF 0xFF after an RF64 tag's place

  // Whether a start of the pass at `at` may have "RIFF" (it has "FF" at
  // + 2 and + 3), and whether one of the pass or the four before it may
  // have an RF64 tag. The four blocks are combined as a tree, with no chain
  // through them.
  static unsigned PassCandidates(const std::uint8_t* at) {
    constexpr std::size_t kBlock = V::kWidth;
    const Vector a = V::LoadOnce(at + 2);
    const Vector b = V::LoadOnce(at + kBlock + 2);
    const Vector c = V::LoadOnce(at + 2 * kBlock + 2);
    const Vector d = V::LoadOnce(at + 3 * kBlock + 2);
    const Vector riff =
        V::Or(V::Or(RiffPairs(a, at + 3), RiffPairs(b, at + kBlock + 3)),
              V::Or(RiffPairs(c, at + 2 * kBlock + 3), RiffPairs(d, at + 3 * kBlock + 3)));
    const Vector largest = V::Max(V::Max(a, b), V::Max(c, d));
    return (V::MoveMask(riff) != 0 ? kRiffCandidate : 0) |
           (V::MoveMask(V::Equal16(largest, V::Splat('\xFF'))) != 0 ? kRf64Candidate : 0);
  }

  // All ones in each 16-bit lane of a block's bytes at + 2 (`third`) or
  // + 3 that is "FF": the last two letters of a RIFF tag at the lane's even
  // or odd start.
  static Vector RiffPairs(Vector third, const std::uint8_t* fourth) {
    const Vector ff = V::Splat('F');
    return V::Or(V::Equal16(third, ff), V::Equal16(V::Load(fourth), ff));
  }

  // Bit i set when a tag starts at at[i]: "RIFF", or "RF64" or "BW64"
  // followed by four bytes 0xFF.
  static unsigned TagStarts(const std::uint8_t* at) {
    const Vector riff = V::And(V::And(Equal(V::Load(at), 'R'), Equal(V::Load(at + 1), 'I')),
                               V::And(Equal(V::Load(at + 2), 'F'), Equal(V::Load(at + 3), 'F')));
    return V::MoveMask(riff) | Rf64Starts(at);
  }

  // Bit i set when "RF64" or "BW64" followed by four bytes 0xFF starts at
  // at[i]. The rest is compared only in a block that has the last two
  // letters, "64".
  static unsigned Rf64Starts(const std::uint8_t* at) {
    const Vector sixty_four = V::And(Equal(V::Load(at + 2), '6'), Equal(V::Load(at + 3), '4'));
    if (V::MoveMask(sixty_four) == 0) return 0;
    const Vector first = V::Load(at);
    const Vector second = V::Load(at + 1);
    const Vector size_field =
        V::And(V::And(V::Load(at + 4), V::Load(at + 5)), V::And(V::Load(at + 6), V::Load(at + 7)));
    const Vector rf64 = V::And(V::Or(V::And(Equal(first, 'R'), Equal(second, 'F')),
                                     V::And(Equal(first, 'B'), Equal(second, 'W'))),
                               V::And(sixty_four, Equal(size_field, '\xFF')));
    return V::MoveMask(rf64);
  }

  // Whether a tag starts at data[start], of the `count` starts and three
  // bytes beyond them that the caller gave: of the four bytes 0xFF after an
  // RF64 tag, those that lie beyond are not looked at.
  static bool TagAt(const std::uint8_t* data, std::size_t start, std::size_t count) {
    const std::uint8_t* at = data + start;
    if (at[0] == 'R' && at[1] == 'I' && at[2] == 'F' && at[3] == 'F') return true;
    if (!(((at[0] == 'R' && at[1] == 'F') || (at[0] == 'B' && at[1] == 'W')) && at[2] == '6' &&
          at[3] == '4')) {
      return false;
    }
    for (std::size_t i = start + 4; i < start + 8 && i < count + 3; ++i) {
      if (data[i] != 0xFF) return false;
    }
    return true;
  }

  // The first start marked in a mask that is not 0. A builtin rather than
  // std::countr_zero, whose out-of-line copy (in a build without
  // optimisation) would be shared with the rest of the program.
  static std::size_t Lowest(unsigned starts) {
    return static_cast<std::size_t>(__builtin_ctz(starts));
  }
};

}  // namespace tobrisk
