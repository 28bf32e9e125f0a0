#include "core/chunk_report.h"

namespace tobrisk {
namespace {

// What the last line starts with; the output's name follows it.
constexpr std::string_view kExtractedPrefix = "Extracted: ";

}  // namespace

void ReportExtractedChunk(ExtractionSink& sink, const WaveHeader& header,
                          const std::string& output_path) {
  sink.WriteLine("Signature found.");
  sink.WriteLine("SampleRate:" + std::to_string(header.SampleRate()) +
                 "Hz , Channels:" + std::to_string(header.Channels()) +
                 " , BitsPerSample:" + std::to_string(header.BitsPerSample()));
  sink.WriteLine(std::string(kExtractedPrefix) + output_path);
}

bool EndsChunkReport(std::string_view line) { return line.starts_with(kExtractedPrefix); }

}  // namespace tobrisk
