// Text output to standard output, statement by statement. A statement is a
// text, a single character, a line end or a line. Each statement ends with
// the console flush (a console gets its bytes at once; a disk file or a
// pipe gets them through a buffer) and then the check: a failure anywhere
// in the statement raises EInOutError. The first statement opens standard
// output and takes the buffer, so that constructing the writer allocates
// nothing. Bytes are passed on unchanged; a line end is the bytes given at
// construction (the platform's, LineEndBytes in console_services.h).
#pragma once

#include <string>
#include <string_view>

#include "console/standard_output.h"

namespace tobrisk {

class InterruptionGate;

class OutputWriter {
 public:
  OutputWriter(StandardOutput& device, std::string_view line_end,
               std::size_t buffer_size = 4096) noexcept;

  void Text(std::string_view text);
  void Char(char c);
  void LineEnd();
  void Line(std::string_view text);

  // Hands on whatever the buffer holds; raises EInOutError when that fails.
  void HandOn();

  // Every statement from now on passes through `gate` (interruption.h).
  void SetGate(InterruptionGate* gate) { gate_ = gate; }

  // From Hold to Release an interruption waits, as it does during a
  // statement, and is carried out at Release: for what belongs together
  // and is handed on whole or not at all. Hold while held and Release
  // while not held do nothing.
  void Hold();
  void Release();

  // The bytes held and not yet handed on. Between statements they are
  // complete statements only.
  std::string_view PendingBytes() const { return buffer_; }

 private:
  class Statement;

  void Put(std::string_view bytes);
  void EndStatement();

  StandardOutput& device_;
  std::string_view line_end_;
  std::size_t buffer_size_;
  std::string buffer_;
  bool opened_ = false;
  bool buffered_ = false;
  IoStatus failure_;
  InterruptionGate* gate_ = nullptr;
  bool held_ = false;
};

// Holds `out` (OutputWriter::Hold) for as long as it lives.
class HeldTogether {
 public:
  explicit HeldTogether(OutputWriter& out) : out_(out) { out_.Hold(); }
  ~HeldTogether() { out_.Release(); }
  HeldTogether(const HeldTogether&) = delete;
  HeldTogether& operator=(const HeldTogether&) = delete;

 private:
  OutputWriter& out_;
};

}  // namespace tobrisk
