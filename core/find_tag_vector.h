// The tag search with vector instructions, written once for every vector
// width.
//
// Blocks of kWidth starts are tested whole, with no branch per start: the
// block is loaded at offsets 0 to 3 and each load compared with one letter
// of the tag. A pass over four blocks first compares only the last two
// letters, "FF"; R and I are compared only in a pass that holds such a
// candidate. Random data almost never does, runs of partial tags (R, RI,
// RIF, RIFR repeated) never do, and the worst input, a candidate in every
// pass ("FF" repeated), costs the full test on top of the first one: a
// bounded amount of work per byte on every input.
//
// Each instruction set describes its vector in a struct V:
//
//   using Vector = ...;                        the vector type
//   static constexpr std::size_t kWidth;       its bytes, at most 32
//   static Vector Load(const std::uint8_t*);   kWidth bytes, any alignment
//   static Vector Splat(char);                 the byte in every lane
//   static Vector Equal(Vector, Vector);       all ones where bytes match
//   static Vector And(Vector, Vector);
//   static Vector Or(Vector, Vector);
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
    std::size_t i = 0;
    for (; i + kPass <= count; i += kPass) {
      const Vector any =
          V::Or(V::Or(Candidates(data + i), Candidates(data + i + kBlock)),
                V::Or(Candidates(data + i + 2 * kBlock), Candidates(data + i + 3 * kBlock)));
      if (V::MoveMask(any) == 0) continue;
      for (std::size_t block = i; block < i + kPass; block += kBlock) {
        if (const unsigned starts = TagStarts(data + block)) return block + Lowest(starts);
      }
    }
    for (; i + kBlock <= count; i += kBlock) {
      if (const unsigned starts = TagStarts(data + i)) return i + Lowest(starts);
    }
    if (i == count) return count;
    // The last starts, as one block that overlaps starts already known to
    // hold no tag.
    const unsigned starts = TagStarts(data + count - kBlock);
    return starts != 0 ? count - kBlock + Lowest(starts) : count;
  }

 private:
  using Vector = typename V::Vector;
  static_assert(V::kWidth <= 32, "a block's starts must fit in the unsigned mask");

  static Vector Equal(const std::uint8_t* at, char letter) {
    return V::Equal(V::Load(at), V::Splat(letter));
  }

  // Byte i all ones when at[i + 2] and at[i + 3] are "F".
  static Vector Candidates(const std::uint8_t* at) {
    return V::And(Equal(at + 2, 'F'), Equal(at + 3, 'F'));
  }

  // Bit i set when a tag starts at at[i].
  static unsigned TagStarts(const std::uint8_t* at) {
    return V::MoveMask(V::And(Candidates(at), V::And(Equal(at, 'R'), Equal(at + 1, 'I'))));
  }

  // The first start marked in a mask that is not 0. A builtin rather than
  // std::countr_zero, whose out-of-line copy (in a build without
  // optimisation) would be shared with the rest of the program.
  static std::size_t Lowest(unsigned starts) {
    return static_cast<std::size_t>(__builtin_ctz(starts));
  }
};

}  // namespace tobrisk
