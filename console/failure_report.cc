/*
 * Builds the text of a failure report piece by piece in a fixed buffer of the caller's. The span
 * version does the composing through Composer; the string version runs it on a stack buffer and
 * copies the used part out, which may allocate.
 */
#include "console/failure_report.h"

namespace tobrisk {
namespace {

// Appends to a fixed buffer, dropping whatever no longer fits.
class Composer {
 public:
  explicit Composer(std::span<char, kFailureReportLimit> buffer) : buffer_(buffer) {}

  // size_ stays within the buffer's size, so room cannot wrap below zero. With 1020 characters
  // used, a piece of 10 adds its first 4, and later pieces add nothing.
  void Add(std::string_view text) {
    const std::size_t room = buffer_.size() - size_;
    const std::size_t take = text.size() < room ? text.size() : room;
    text.copy(buffer_.data() + size_, take);
    size_ += take;
  }
  std::size_t size() const { return size_; }

 private:
  std::span<char, kFailureReportLimit> buffer_;
  std::size_t size_ = 0;
};

}  // namespace

std::size_t ComposeFailureReport(std::span<char, kFailureReportLimit> buffer,
                                 std::string_view kind_name, std::string_view module_name,
                                 std::uint32_t offset, std::string_view message,
                                 std::string_view line_end) {
  char address[8];
  // Fills the digits from last to first, four bits each, so small offsets keep their leading
  // zeros: 0x1A2B gives 00001A2B.
  for (int digit = 7; digit >= 0; --digit) {
    address[digit] = "0123456789ABCDEF"[offset & 0xF];
    offset >>= 4;
  }
  Composer report(buffer);
  report.Add("Exception ");
  report.Add(kind_name);
  report.Add(" in module ");
  report.Add(module_name);
  report.Add(" at ");
  report.Add(std::string_view(address, sizeof address));
  report.Add(".");
  report.Add(line_end);
  report.Add(message);
  // The empty test comes first because back() on an empty view is undefined.
  if (!message.empty() && message.back() != '.') report.Add(".");
  report.Add(line_end);
  return report.size();
}

std::string ComposeFailureReport(std::string_view kind_name, std::string_view module_name,
                                 std::uint32_t offset, std::string_view message,
                                 std::string_view line_end) {
  char buffer[kFailureReportLimit];
  return std::string(
      buffer, ComposeFailureReport(buffer, kind_name, module_name, offset, message, line_end));
}

}  // namespace tobrisk
