// The extraction done the slow, literal way, as the yardstick for the fast
// scan: each step is one 4-byte read at the position and, after a
// mismatch, one move back by three bytes; the copy goes through one buffer
// of min(ChunkSize, 61440) bytes. It counts steps in `step_counter`, which
// plays the part of the process-wide StepCounter.
#pragma once

#include <cstdint>
#include <string>

#include "core/extraction_sink.h"
#include "core/file_system.h"

namespace tobrisk::testing {

std::int32_t ReferenceExtractFromFile(const std::string& path, ExtractionSink& sink,
                                      FileSystem& files, std::int64_t& step_counter);

}  // namespace tobrisk::testing
