// The 40 bytes that follow a "RIFF" tag, read as the canonical RIFF/WAVE
// header. Fields are little-endian at fixed offsets; no id is checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tobrisk {

// The unsigned 32-bit little-endian number in the four bytes at `at`.
inline std::uint32_t LittleEndian32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

struct WaveHeader {
  static constexpr std::size_t kSize = 40;
  std::array<std::uint8_t, kSize> bytes{};

  std::uint32_t ChunkSize() const { return U32(0); }
  std::uint32_t FormatChunkSize() const { return U32(12); }
  std::uint16_t FormatTag() const { return U16(16); }
  std::uint16_t Channels() const { return U16(18); }
  std::uint32_t SampleRate() const { return U32(20); }
  std::uint32_t ByteRate() const { return U32(24); }
  std::uint16_t BlockAlign() const { return U16(28); }
  std::uint16_t BitsPerSample() const { return U16(30); }
  std::uint32_t DataSize() const { return U32(36); }

 private:
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const { return LittleEndian32(&bytes[at]); }
};

}  // namespace tobrisk
