// RF64 and BW64 chunks: recordings too long for RIFF's 32-bit sizes, in one
// layout under two tags. The tag is followed by 0xFFFFFFFF where RIFF has
// its size, "WAVE", and a ds64 chunk first of all, whose first field is the
// 64-bit count of the bytes after the size field (the RIFF size). The other
// chunks (fmt, data and the rest) follow as in any WAV.
//
//   offset  bytes  field
//    0      4      "RF64" or "BW64"
//    4      4      0xFFFFFFFF
//    8      4      "WAVE"
//   12      4      "ds64"
//   16      4      the ds64 chunk's size, at least 28
//   20      8      the RIFF size
//   28      ...    the rest of ds64 (data size, sample count, table), then
//                  the other chunks
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_system.h"
#include "core/wave_header.h"

namespace tobrisk {

// The bytes a chunk is recognised by: its fixed fields and the ds64 size.
inline constexpr std::size_t kRf64HeaderSize = 20;
// The bytes up to the end of the RIFF size, which an output takes before
// the rest is copied, as it takes a RIFF chunk's tag and size field.
inline constexpr std::size_t kRf64HeadSize = 28;
// The ds64 sizes recognised: its three 64-bit fields and the table's length
// at the least, and a table of some thousands of entries at the most
// (writers make one entry, if any, for each chunk other than data that
// outgrows 32 bits).
inline constexpr std::uint32_t kMinDs64Size = 28;
inline constexpr std::uint32_t kMaxDs64Size = 0xFFFF;
// How many chunks, ds64 the first of them, the search for the fmt chunk
// looks at: recorders write a few before it (bext, iXML, JUNK, LIST).
inline constexpr int kFormatSearchChunks = 64;

// The unsigned 64-bit little-endian number in the eight bytes at `at`.
inline std::uint64_t LittleEndian64(const std::uint8_t* at) {
  return static_cast<std::uint64_t>(LittleEndian32(at + 4)) << 32 | LittleEndian32(at);
}

// Whether the kRf64HeaderSize bytes at `at` begin an RF64 or BW64 chunk:
// the tag, exactly 0xFFFFFFFF, "WAVE" and "ds64" at their offsets, and a
// ds64 size from kMinDs64Size to kMaxDs64Size.
bool IsRf64Header(const std::uint8_t* at);

// The length of the chunk whose tag is at `tag` in an input of `size`
// bytes, from its RIFF size: 8 + that size; where it is 0, which writers
// that never learnt the length leave (a pipe, a recorder cut off), the
// rest of the input; never less than its kRf64HeadSize bytes of head. The
// largest count there is where the sum would not fit. It may run past the
// end of the input.
std::uint64_t Rf64ChunkLength(std::uint64_t riff_size, std::int64_t tag, std::int64_t size);

// The header the chunk's format line is read from: its fmt chunk's id and
// size and the first 16 bytes of its body (as far as the fmt chunk, the
// chunk and the input hold them) at the offsets where a RIFF chunk's
// header has them, every other byte zero; all zeros where no fmt chunk is
// found. The search goes from ds64 through the chunks that follow it, each
// after the one before (a chunk of odd size padded to an even one), within
// the first `end` bytes of the input, looking at kFormatSearchChunks of
// them at most; a chunk whose 32-bit size is 0xFFFFFFFF, whose true size
// only ds64 knows, and a read that fails end it.
WaveHeader Rf64ChunkFormat(InputFile& input, std::int64_t tag, std::int64_t end);

}  // namespace tobrisk
