// The outcome of an operation of the file layer or on standard output:
// success, or a failure with the code the layer below gave it and the text
// that describes it.
#pragma once

#include <string>
#include <utility>

namespace tobrisk {

class IoStatus {
 public:
  // Success.
  IoStatus() = default;

  static IoStatus Failure(int code, std::string text) {
    return IoStatus(code, std::move(text));
  }

  bool ok() const { return !failed_; }
  // The code of the failure (the system's error code, or the in-out error
  // code on standard output); 0 on success.
  int code() const { return code_; }
  // The text of the failure, untrimmed; empty on success.
  const std::string& text() const { return text_; }

 private:
  IoStatus(int code, std::string text)
      : failed_(true), code_(code), text_(std::move(text)) {}

  bool failed_ = false;
  int code_ = 0;
  std::string text_;
};

}  // namespace tobrisk
