// The tag search of each variant: FindTag as one instruction set does it,
// each defined in a source file of its own (find_tag_<variant>.cc) that
// the build compiles for that instruction set. Those files include this
// header, so it declares functions only and holds nothing inline: an
// inline function compiled there with AVX2 could be the copy the linker
// keeps for every other caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

// For x86 processors that have AVX2; falls back on FindTagSse2 for fewer
// than 32 starts.
std::size_t FindTagAvx2(const std::uint8_t* data, std::size_t count);

// For x86 processors that have SSE2; falls back on FindTagPortable for
// fewer than 16 starts.
std::size_t FindTagSse2(const std::uint8_t* data, std::size_t count);

// Plain C++, for every processor.
std::size_t FindTagPortable(const std::uint8_t* data, std::size_t count);

}  // namespace tobrisk
