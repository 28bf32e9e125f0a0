/*
 * Writes, reads and lists whole files for tests, and builds RIFF fixtures in memory as byte
 * strings. The fixtures are assembled from little-endian integer helpers, so a layout is the same
 * on every host. Reading and writing throw when a stream fails, while the existence check reports
 * false instead. Nothing is shared between calls.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tobrisk::test_support {

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) {
  std::error_code error;
  // The error_code overload returns false where the plain one would throw; links are followed, so
  // one that leads nowhere counts as absent.
  return std::filesystem::exists(path, error);
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code error;
    // An empty file and a folder both map to "", so a comparison cannot tell them apart.
    // Subfolders are not entered.
    files[entry.path().filename().string()] =
        entry.is_regular_file(error) ? ReadFile(entry.path().string()) : "";
  }
  return files;
}

std::string Le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

std::string Le64(std::uint64_t value) {
  return Le32(static_cast<std::uint32_t>(value)) + Le32(static_cast<std::uint32_t>(value >> 32));
}

std::string Le16(std::uint16_t value) {
  // Braces make a string of these two characters; parentheses would take the first as a repeat
  // count.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string MakeChunk(std::uint32_t size_field, std::string_view body) {
  return "RIFF" + Le32(size_field) + std::string(body);
}

std::string MakeWave(std::uint32_t sample_rate, std::uint16_t channels,
                     std::uint16_t bits_per_sample, std::uint32_t data_size) {
  // Bits are rounded up to whole bytes: 2 channels of 12 bits give 2 * 2 = 4.
  const auto block_align = static_cast<std::uint16_t>(channels * ((bits_per_sample + 7) / 8));
  std::string body = "WAVEfmt ";
  body += Le32(16);
  body += Le16(1);
  body += Le16(channels);
  body += Le32(sample_rate);
  body += Le32(sample_rate * block_align);
  body += Le16(block_align);
  body += Le16(bits_per_sample);
  body += "data";
  body += Le32(data_size);
  for (std::uint32_t i = 0; i < data_size; ++i) {
    body += static_cast<char>(0x30 + (i * 7) % 31);  // never 'R' (0x52)
  }
  // The body starts at "WAVE", so its size is the file length minus 8: 100 data bytes give 136 in
  // a 144-byte file.
  return MakeChunk(static_cast<std::uint32_t>(body.size()), body);
}

std::string MakeRf64(const Rf64Layout& layout) {
  const auto block_align =
      static_cast<std::uint16_t>(layout.channels * ((layout.bits_per_sample + 7) / 8));
  std::string format = "fmt " + Le32(16) + Le16(1) + Le16(layout.channels) +
                       Le32(layout.sample_rate) + Le32(layout.sample_rate * block_align) +
                       Le16(block_align) + Le16(layout.bits_per_sample);
  std::string data = "data" + Le32(0xFFFFFFFFu);
  for (std::uint32_t i = 0; i < layout.data_size; ++i) {
    data += static_cast<char>(0x30 + (i * 7) % 31);  // never 'R', 'B' or 'W'
  }
  std::string table;
  for (std::uint32_t i = 0; i < layout.table_entries; ++i) table += "axml" + Le64(i);
  // Three 64-bit sizes and the 32-bit entry count make 28 bytes; each table entry adds 12, so two
  // entries give 52.
  const std::size_t ds64_size = 28 + table.size();
  // The 20 covers everything up to and including the ds64 size field and assumes a 4-byte tag. The
  // default layout gives 20 + 28 + 0 + 24 + 108 = 180, hence a RIFF size of 172.
  const std::size_t length =
      20 + ds64_size + layout.before_format.size() + format.size() + data.size();
  // Zero channels or zero bits make block_align 0, which must not reach the division.
  const std::uint64_t samples = block_align == 0 ? 0 : layout.data_size / block_align;
  return layout.tag + Le32(0xFFFFFFFFu) + "WAVEds64" + Le32(static_cast<std::uint32_t>(ds64_size)) +
         Le64(layout.riff_size.value_or(length - 8)) + Le64(layout.data_size) + Le64(samples) +
         Le32(layout.table_entries) + table + layout.before_format + format + data;
}

// Free of "R" only while the caller passes another fill.
std::string Filler(std::size_t length, char fill) { return std::string(length, fill); }

}  // namespace tobrisk::test_support
