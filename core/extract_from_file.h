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

}  // namespace tobrisk
