/*
 * Recognises an RF64 or BW64 head in memory, turns its 64-bit size into a chunk length, and walks
 * the chunks in the input to fill a WaveHeader. The functions share no state, and none of them
 * checks that a tag really stands at the given place. A failed read is not reported: it only
 * leaves header bytes zero.
 */
#include "core/rf64_chunk.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tobrisk {

bool IsRf64Header(const std::uint8_t* at) {
  const bool tag = (std::memcmp(at, "RF64", 4) == 0 || std::memcmp(at, "BW64", 4) == 0);
  const std::uint32_t ds64_size = LittleEndian32(at + 16);
  return tag && LittleEndian32(at + 4) == 0xFFFFFFFFu && std::memcmp(at + 8, "WAVE", 4) == 0 &&
         std::memcmp(at + 12, "ds64", 4) == 0 && ds64_size >= kMinDs64Size &&
         ds64_size <= kMaxDs64Size;
}

std::uint64_t Rf64ChunkLength(std::uint64_t riff_size, std::int64_t tag, std::int64_t size) {
  if (riff_size == 0) {
    return std::max<std::uint64_t>(
        static_cast<std::uint64_t>(std::max<std::int64_t>(size - tag, 0)), kRf64HeadSize);
  }
  // Adding 8 to a larger size would wrap round to a tiny length.
  if (riff_size > std::numeric_limits<std::uint64_t>::max() - 8) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return std::max<std::uint64_t>(riff_size + 8, kRf64HeadSize);
}

WaveHeader Rf64ChunkFormat(InputFile& input, std::int64_t tag, std::int64_t end) {
  WaveHeader header;
  // Starts at ds64 itself, whose own size leads to the next chunk.
  std::int64_t at = tag + 12;
  for (int chunk = 0; chunk < kFormatSearchChunks && end - at >= 8; ++chunk) {
    std::uint8_t chunk_header[8];
    std::size_t got = 0;
    if (!input.ReadAt(at, chunk_header, sizeof chunk_header, &got).ok() || got < 8) break;
    const std::uint32_t chunk_size = LittleEndian32(chunk_header + 4);
    if (std::memcmp(chunk_header, "fmt ", 4) == 0) {
      // Id and size where a canonical header has them, then the body.
      std::memcpy(&header.bytes[8], chunk_header, sizeof chunk_header);
      // The loop condition keeps the last term from going negative; an 18-byte fmt body gives 16.
      const auto wanted =
          static_cast<std::size_t>(std::min<std::int64_t>({16, chunk_size, end - (at + 8)}));
      if (!input.ReadAt(at + 8, &header.bytes[16], wanted, &got).ok()) got = 0;
      std::fill(header.bytes.begin() + 16 + static_cast<std::ptrdiff_t>(got), header.bytes.end(),
                std::uint8_t{0});
      return header;
    }
    if (chunk_size == 0xFFFFFFFFu) break;
    // A size of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + static_cast<std::int64_t>(chunk_size) + (chunk_size & 1);
  }
  return header;
}

}  // namespace tobrisk
