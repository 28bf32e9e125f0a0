#pragma once

#include <cstdint>
#include <string>

#include "core/extraction_sink.h"
#include "core/file_system.h"

namespace tobrisk {

// Scans the input at `path` for RIFF chunks and copies each into a new file
// <path without extension>_<first free number>.wav beside it, reporting to
// `sink` in the order that ExtractionSink documents. Returns the number of
// chunks extracted (0 for a missing input). Failures leave as exceptions of
// the kinds in errors.h after every file has been closed; nothing is caught.
std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink);

// The same over the given file services.
std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink, FileSystem& files);

// What a run that goes through a whole library asks beyond the plain call.
struct ExtractionOptions {
  // A chunk whose exact bytes (tag, size field and body; for a chunk cut
  // short by the end of the input, its bytes to that end) are already in
  // one of the names its output would take, is not saved again: the names
  // that the search for a free one passes over are compared, each of the
  // chunk's length, and the first that holds it stands for the output. Its
  // report's last line is "Already saved: " and that name, and it counts
  // as extracted. A name holding other bytes is passed over as always.
  bool pass_over_saved = false;
  // Where given: once the call has left with a failure, the output of the
  // chunk it was extracting (the file created for it, or the name that
  // already held it), or empty when it was extracting none.
  std::string* chunk_in_hand = nullptr;
};

std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink, FileSystem& files,
                             const ExtractionOptions& options);

}  // namespace tobrisk
