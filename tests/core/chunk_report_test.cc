// A chunk's report lines, and which of the lines the core reports ends a
// chunk's report (what the console's interruption hold waits for).
#include "core/chunk_report.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wave_header.h"
#include "tests/support/recording_sink.h"

namespace tobrisk {
namespace {

// Puts `value` little-endian into the `size` bytes of `header` at `at`.
void Put(WaveHeader& header, std::size_t at, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    header.bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

WaveHeader HeaderOf(std::uint32_t sample_rate, std::uint16_t channels, std::uint16_t bits) {
  WaveHeader header;
  Put(header, 20, sample_rate, 4);
  Put(header, 18, channels, 2);
  Put(header, 30, bits, 2);
  return header;
}

TEST(ChunkReport, ThreeLinesOfWhichOnlyTheLastEndsTheReport) {
  test_support::RecordingSink sink;
  ReportExtractedChunk(sink, HeaderOf(44100, 2, 16), "dir/Extracted: x1.wav");
  EXPECT_EQ(sink.calls, (std::vector<std::string>{
                            "WriteLine:Signature found.",
                            "WriteLine:SampleRate:44100Hz , Channels:2 , BitsPerSample:16",
                            "WriteLine:Extracted: dir/Extracted: x1.wav",
                        }));
  EXPECT_FALSE(EndsChunkReport(sink.calls[0].substr(10)));
  EXPECT_FALSE(EndsChunkReport(sink.calls[1].substr(10)));
  EXPECT_TRUE(EndsChunkReport(sink.calls[2].substr(10)));
}

TEST(ChunkReport, NoOtherLineOfTheCoreEndsAChunkReport) {
  for (const char* line : {
           "FAILED: File Extracted: a.jpg does not exist!",
           "SUCCESS: Wav files extracted: 1 from Extracted: a.jpg",
           "FAILED: Wav data was not found in the input file.",
           "Working [50%]",
           "Extracted:",
           "",
       }) {
    EXPECT_FALSE(EndsChunkReport(line)) << line;
  }
}

}  // namespace
}  // namespace tobrisk
