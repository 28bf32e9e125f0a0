/*
 * Gathers the bytes of statements in one buffer and passes them to the device when the buffer
 * fills, when a statement to a character device ends, or on HandOn. Text, Char, LineEnd and Line
 * each take a Statement guard, put their bytes and finish in EndStatement, which raises the
 * failure that Put stored. The guard's destructor leaves the gate even then, so Enter and Leave
 * stay paired.
 */
#include "console/output_writer.h"

#include "console/in_out_error.h"
#include "console/interruption.h"

namespace tobrisk {

// One statement, from its first byte to its check, however it ends.
class OutputWriter::Statement {
 public:
  explicit Statement(InterruptionGate* gate) : gate_(gate) {
    if (gate_ != nullptr) gate_->Enter();
  }
  ~Statement() {
    if (gate_ != nullptr) gate_->Leave();
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

 private:
  InterruptionGate* gate_;
};

OutputWriter::OutputWriter(StandardOutput& device, std::string_view line_end,
                           std::size_t buffer_size) noexcept
    : device_(device), line_end_(line_end), buffer_size_(buffer_size) {}

void OutputWriter::Text(std::string_view text) {
  Statement statement(gate_);
  Put(text);
  EndStatement();
}

void OutputWriter::Char(char c) {
  Statement statement(gate_);
  Put(std::string_view(&c, 1));
  EndStatement();
}

void OutputWriter::LineEnd() {
  Statement statement(gate_);
  Put(line_end_);
  EndStatement();
}

void OutputWriter::Line(std::string_view text) {
  Statement statement(gate_);
  Put(text);
  Put(line_end_);
  EndStatement();
}

void OutputWriter::HandOn() {
  Statement statement(gate_);
  if (buffer_.empty()) return;
  IoStatus status = device_.Write(buffer_.data(), buffer_.size());
  // Cleared even after a failed write, so that a later hand-on does not repeat these bytes.
  buffer_.clear();
  if (!status.ok()) Raise<EInOutError>(status.code(), status.text());
}

void OutputWriter::Hold() {
  if (held_ || gate_ == nullptr) return;
  held_ = true;
  // This extra Enter keeps the gate's depth at one or more, so the statements inside the hold do
  // not return it to idle.
  gate_->Enter();
}

void OutputWriter::Release() {
  if (!held_) return;
  held_ = false;
  gate_->Leave();
}

void OutputWriter::Put(std::string_view bytes) {
  // After a failure the rest of the statement is skipped: Line does not add its line end to a text
  // that failed.
  if (!failure_.ok()) return;
  if (!opened_) {
    StandardOutput::Kind kind;
    failure_ = device_.Open(&kind);
    if (!failure_.ok()) return;
    opened_ = true;
    buffered_ = kind != StandardOutput::Kind::kCharacterDevice;
    buffer_.reserve(buffer_size_);
  }
  if (!buffered_) {
    buffer_.append(bytes);
    return;
  }
  // With a buffer of 4096 holding 4090 bytes, a text of 10 adds 6, the full buffer is written, and
  // 4 bytes stay.
  while (!bytes.empty()) {
    const std::size_t room = buffer_size_ - buffer_.size();
    const std::size_t take = bytes.size() < room ? bytes.size() : room;
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (buffer_.size() == buffer_size_) {
      failure_ = device_.Write(buffer_.data(), buffer_.size());
      buffer_.clear();
      if (!failure_.ok()) return;
    }
  }
}

void OutputWriter::EndStatement() {
  // Console flush: a console gets the statement's bytes now.
  if (failure_.ok() && !buffered_ && !buffer_.empty()) {
    failure_ = device_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  // Check.
  if (!failure_.ok()) {
    IoStatus failure = failure_;
    // Reset before raising, so that the next statement starts afresh; after a failed open it tries
    // to open again.
    failure_ = IoStatus();
    Raise<EInOutError>(failure.code(), failure.text());
  }
}

}  // namespace tobrisk
