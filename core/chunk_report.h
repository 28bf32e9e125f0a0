// The report of one extracted chunk, composed here and nowhere else: three
// lines, "Signature found.", the recording's format and the output's name.
#pragma once

#include <string>
#include <string_view>

#include "core/extraction_sink.h"
#include "core/wave_header.h"

namespace tobrisk {

// Writes the three lines to `sink`, each composed just before it goes.
void ReportExtractedChunk(ExtractionSink& sink, const WaveHeader& header,
                          const std::string& output_path);

// The same for a chunk that was not saved again because `saved_path`
// already holds it: the last line is "Already saved: " and that name.
void ReportSavedChunk(ExtractionSink& sink, const WaveHeader& header,
                      const std::string& saved_path);

// Whether `line` is the last of a chunk's report lines: once it is handed
// on, the chunk is reported whole. A front end that keeps something back
// until then asks this rather than spelling the line itself.
bool EndsChunkReport(std::string_view line);

}  // namespace tobrisk
