// Whole-file helpers and small RIFF/WAVE fixtures for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tobrisk::test_support {

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Every entry of a folder by name, with its bytes (a folder or a link that
// leads nowhere as an empty text), so tests can compare whole folders.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// A canonical RIFF/WAVE file: 44-byte header and `data_size` bytes of
// samples (a fixed pattern without the letters of the tag).
std::string MakeWave(std::uint32_t sample_rate, std::uint16_t channels,
                     std::uint16_t bits_per_sample, std::uint32_t data_size);

// A RIFF chunk with the given size field and body, whatever their relation.
std::string MakeChunk(std::uint32_t size_field, std::string_view body);

// An RF64 or BW64 recording: the tag, 0xFFFFFFFF, "WAVE", ds64 (its RIFF
// size, data size and sample count, a table of `table_entries` entries),
// the chunks in `before_format`, a 16-byte fmt chunk and data, whose 32-bit
// size is 0xFFFFFFFF, with `data_size` bytes of samples (the pattern of
// MakeWave). The RIFF size is the real one unless `riff_size` gives
// another.
struct Rf64Layout {
  std::string tag = "RF64";
  std::uint32_t sample_rate = 8000;
  std::uint16_t channels = 1;
  std::uint16_t bits_per_sample = 16;
  std::uint32_t data_size = 100;
  std::uint32_t table_entries = 0;
  std::string before_format;
  std::optional<std::uint64_t> riff_size;
};
std::string MakeRf64(const Rf64Layout& layout);

// Bytes that hold no "R" and so no tag, of the given length.
std::string Filler(std::size_t length, char fill = 'x');

std::string Le64(std::uint64_t value);
std::string Le32(std::uint32_t value);
std::string Le16(std::uint16_t value);

}  // namespace tobrisk::test_support
