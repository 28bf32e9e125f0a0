// Text output to standard output, statement by statement. A statement is a
// text, a single character, a line end or a line. Each statement ends with
// the console flush (a console gets its bytes at once; a disk file or a
// pipe gets them through a buffer) and then the check: a failure anywhere
// in the statement raises EInOutError. The first statement opens standard
// output. Bytes are passed on unchanged; a line end is CR LF.
#pragma once

#include <string>
#include <string_view>

#include "console/standard_output.h"

namespace tobrisk {

class OutputWriter {
 public:
  explicit OutputWriter(StandardOutput& device, std::size_t buffer_size = 4096);

  void Text(std::string_view text);
  void Char(char c);
  void LineEnd();
  void Line(std::string_view text);

  // Hands on whatever the buffer holds; raises EInOutError when that fails.
  void HandOn();

 private:
  void Put(std::string_view bytes);
  void EndStatement();

  StandardOutput& device_;
  std::size_t buffer_size_;
  std::string buffer_;
  bool opened_ = false;
  bool buffered_ = false;
  IoStatus failure_;
};

}  // namespace tobrisk
