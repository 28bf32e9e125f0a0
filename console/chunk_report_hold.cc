/*
 * Turns the steps of a copy into Hold and Release calls on one OutputWriter.
 */
#include "console/chunk_report_hold.h"

#include "core/chunk_report.h"

namespace tobrisk {

void ChunkReportHold::OutputWriteBegins() {
  // Released first, so that one hold does not run into the next.
  out_.Release();
  out_.Hold();
}

void ChunkReportHold::InputReadBegins() { out_.Release(); }

void ChunkReportHold::OutputClosed() { out_.Release(); }

void ChunkReportHold::LineHandedOn(std::string_view line) {
  if (EndsChunkReport(line)) out_.Release();
}

}  // namespace tobrisk
