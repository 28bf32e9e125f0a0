// Keeps an interruption from coming between a chunk's last byte and its
// report lines: the one owner of that hold, told of the outputs' writes
// and the inputs' reads by the console's file services
// (report_keeping_file_system.h) and of the report lines by the console's
// sink (console_sink.h).
//
// Nothing tells which write to an output is a chunk's last, so each one
// counts as the last until the copy goes on: from the start of a write to
// an output (or of a copy into it by the system) until the next read or
// write begins, the output closes, or the chunk's last report line
// (EndsChunkReport, core/chunk_report.h) has been handed on, an
// interruption waits (OutputWriter::Hold). One that comes during the copy
// therefore ends the run before the next read or block, leaving the
// partial output without lines; one that comes after the last block ends
// it once the chunk's three lines are handed on. It never waits for more
// than one write and three lines.
//
// The hold itself is the writer's, so every ChunkReportHold over one
// writer is the same hold.
#pragma once

#include <string_view>

#include "console/output_writer.h"

namespace tobrisk {

class ChunkReportHold {
 public:
  explicit ChunkReportHold(OutputWriter& out) : out_(out) {}

  // A write to an output, or a copy into it by the system, begins: an
  // interruption since the last one takes effect before it, and from its
  // start it may be the chunk's last.
  void OutputWriteBegins();
  // A read or a view of the input begins: the copy (or the scan) goes on,
  // so the last write was not a chunk's last.
  void InputReadBegins();
  // An output has been closed (by Close or by its end).
  void OutputClosed();
  // A report line has been handed on; the chunk's last one ends the hold.
  void LineHandedOn(std::string_view line);

 private:
  OutputWriter& out_;
};

}  // namespace tobrisk
