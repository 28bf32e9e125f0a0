// The parts of an RF64 chunk's handling that do not depend on the scan:
// the header it is recognised by, its length from the 64-bit RIFF size (in
// 64-bit counts on every platform, the 32-bit Windows build included), and
// the search for its fmt chunk.
#include "core/rf64_chunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::Le16;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::Le64;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

const auto* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string Header(const std::string& tag, std::uint32_t ds64_size) {
  return tag + Le32(0xFFFFFFFFu) + "WAVEds64" + Le32(ds64_size);
}

TEST(Rf64Chunk, HeaderIsRecognisedOnlyWhole) {
  for (const std::string tag : {"RF64", "BW64"}) {
    EXPECT_TRUE(IsRf64Header(Bytes(Header(tag, 28)))) << tag;
    EXPECT_TRUE(IsRf64Header(Bytes(Header(tag, 28 + 12 * 5)))) << tag;
    EXPECT_TRUE(IsRf64Header(Bytes(Header(tag, 0xFFFF)))) << tag;
    EXPECT_FALSE(IsRf64Header(Bytes(Header(tag, 27)))) << tag;
    EXPECT_FALSE(IsRf64Header(Bytes(Header(tag, 0x10000)))) << tag;
    EXPECT_FALSE(IsRf64Header(Bytes(Header(tag, 0xFFFFFFFFu)))) << tag;
    // Every bit of the 16 fixed bytes counts.
    const std::string whole = Header(tag, 40);
    for (std::size_t byte = 0; byte < 16; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string changed = whole;
        changed[byte] = static_cast<char>(changed[byte] ^ (1 << bit));
        EXPECT_FALSE(IsRf64Header(Bytes(changed))) << tag << " byte " << byte << " bit " << bit;
      }
    }
  }
  EXPECT_FALSE(IsRf64Header(Bytes(Header("RIFF", 28))));
  EXPECT_FALSE(IsRf64Header(Bytes(Header("BF64", 28))));
}

TEST(Rf64Chunk, LengthIsEightAndTheRiffSizeInSixtyFourBits) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::int64_t big_input = std::int64_t{5} << 32;
  struct Row {
    std::uint64_t riff_size;
    std::int64_t tag;
    std::int64_t size;
    std::uint64_t length;
  };
  const std::vector<Row> rows = {
      {4106, 225, 225 + 4114, 4114},
      // Past 4 GiB, far past 2 GiB offsets, and past the end of the input.
      {(std::uint64_t{1} << 32) + 100, 7, big_input, (std::uint64_t{1} << 32) + 108},
      {std::uint64_t{3} << 32, std::int64_t{3} << 31, big_input, (std::uint64_t{3} << 32) + 8},
      {std::uint64_t{1} << 40, 0, 1000, (std::uint64_t{1} << 40) + 8},
      // 0: the rest of the input, wherever the tag is.
      {0, 225, 225 + 4114, 4114},
      {0, (std::int64_t{1} << 32) + 3, big_input,
       static_cast<std::uint64_t>(big_input) - (std::uint64_t{1} << 32) - 3},
      // Never less than the head; the largest count where 8 more do not fit.
      {1, 0, 1000, 28},
      {19, 0, 1000, 28},
      {20, 0, 1000, 28},
      {21, 0, 1000, 29},
      {kMax - 8, 0, 1000, kMax},
      {kMax - 7, 0, 1000, kMax},
      {kMax, 0, 1000, kMax},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Rf64ChunkLength(row.riff_size, row.tag, row.size), row.length)
        << row.riff_size << " at " << row.tag << " of " << row.size;
  }
}

// The format of the chunk that `bytes` begins with, its first `end` bytes
// being the chunk's as far as the input holds them.
std::string FormatOf(const std::string& bytes, std::size_t end) {
  TempDir dir;
  WriteFile(dir / "in.bin", bytes);
  std::unique_ptr<InputFile> input;
  EXPECT_TRUE(PlatformFileSystem().OpenForReading(dir / "in.bin", &input).ok());
  const WaveHeader header = Rf64ChunkFormat(*input, 0, static_cast<std::int64_t>(end));
  return std::to_string(header.SampleRate()) + " " + std::to_string(header.Channels()) + " " +
         std::to_string(header.BitsPerSample());
}

std::string Ds64(std::uint32_t entries) {
  std::string table;
  for (std::uint32_t i = 0; i < entries; ++i) table += "axml" + Le64(i);
  return Header("RF64", 28 + 12 * entries) + Le64(0) + Le64(0) + Le64(0) + Le32(entries) + table;
}

std::string Fmt(std::uint32_t size, std::uint32_t rate, std::uint16_t channels,
                std::uint16_t bits) {
  std::string body = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * 4) + Le16(4) + Le16(bits);
  body.resize(size, '\0');
  return "fmt " + Le32(size) + body;
}

std::string Junk(std::uint32_t size) {
  return "JUNK" + Le32(size) + Filler(size, 'z') + (size % 2 != 0 ? std::string(1, '\0') : "");
}

TEST(Rf64Chunk, FormatComesFromItsFmtChunk) {
  std::string many_before;
  for (int i = 0; i < 61; ++i) many_before += Junk(1);
  const std::string data = "data" + Le32(0xFFFFFFFFu) + Filler(20, '1');
  struct Row {
    const char* what;
    std::string bytes;
    std::size_t end;  // 0: all of them
    std::string format;
  };
  const std::vector<Row> rows = {
      {"right after ds64", Ds64(0) + Fmt(16, 48000, 2, 24) + data, 0, "48000 2 24"},
      {"after a table and chunks of odd size",
       Ds64(3) + Junk(27) + Junk(1) + Fmt(16, 96000, 6, 32) + data, 0, "96000 6 32"},
      {"extensible, 40 bytes", Ds64(0) + Fmt(40, 44100, 2, 16) + data, 0, "44100 2 16"},
      {"shorter than 16 bytes: the rest is zero", Ds64(0) + Fmt(14, 8000, 1, 16) + data, 0,
       "8000 1 0"},
      {"cut by the chunk's end", Ds64(0) + Fmt(16, 8000, 1, 16) + data, 48 + 8 + 6, "8000 1 0"},
      {"only its header in the chunk", Ds64(0) + Fmt(16, 8000, 1, 16), 48 + 8, "0 0 0"},
      {"after data, whose size only ds64 knows", Ds64(0) + data + Fmt(16, 8000, 1, 16), 0, "0 0 0"},
      {"none", Ds64(0) + Junk(4) + data, 0, "0 0 0"},
      {"the 64th chunk, ds64 the first", Ds64(0) + many_before + Junk(1) + Fmt(16, 22050, 1, 8), 0,
       "22050 1 8"},
      {"the 65th chunk", Ds64(0) + many_before + Junk(1) + Junk(1) + Fmt(16, 22050, 1, 8), 0,
       "0 0 0"},
      {"a ds64 size that runs past the chunk",
       Header("RF64", 5000) + Filler(100, '0') + Fmt(16, 8000, 1, 8), 0, "0 0 0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatOf(row.bytes, row.end == 0 ? row.bytes.size() : row.end), row.format)
        << row.what;
  }
}

}  // namespace
}  // namespace tobrisk
