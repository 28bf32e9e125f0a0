/*
 * Both kinds of report go through one helper and differ only in the prefix of the last line; the
 * end-of-report test matches those same two constants, so a changed prefix stays recognised.
 */
#include "core/chunk_report.h"

namespace tobrisk {
namespace {

// What the last line starts with; the output's name follows it.
constexpr std::string_view kExtractedPrefix = "Extracted: ";
constexpr std::string_view kSavedPrefix = "Already saved: ";

void ReportChunk(ExtractionSink& sink, const WaveHeader& header, std::string_view prefix,
                 const std::string& path) {
  sink.WriteLine("Signature found.");
  sink.WriteLine("SampleRate:" + std::to_string(header.SampleRate()) +
                 "Hz , Channels:" + std::to_string(header.Channels()) +
                 " , BitsPerSample:" + std::to_string(header.BitsPerSample()));
  // Must go last: EndsChunkReport takes this line as the sign that the two before it are out.
  sink.WriteLine(std::string(prefix) + path);
}

}  // namespace

void ReportExtractedChunk(ExtractionSink& sink, const WaveHeader& header,
                          const std::string& output_path) {
  ReportChunk(sink, header, kExtractedPrefix, output_path);
}

void ReportSavedChunk(ExtractionSink& sink, const WaveHeader& header,
                      const std::string& saved_path) {
  ReportChunk(sink, header, kSavedPrefix, saved_path);
}

bool EndsChunkReport(std::string_view line) {
  // Only the start counts: "Extracted: " with no name matches, "Extracted:" without the space does
  // not.
  return line.starts_with(kExtractedPrefix) || line.starts_with(kSavedPrefix);
}

}  // namespace tobrisk
