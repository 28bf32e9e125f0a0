// Whole-file helpers and small RIFF/WAVE fixtures for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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

// Bytes that hold no "R" and so no tag, of the given length.
std::string Filler(std::size_t length, char fill = 'x');

std::string Le32(std::uint32_t value);
std::string Le16(std::uint16_t value);

}  // namespace tobrisk::test_support
