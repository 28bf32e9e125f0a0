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

  // A creation that failed because something is under the name now (a
  // file, a folder, a link), with the system's code and text as they came.
  static IoStatus NameTaken(int code, std::string text) {
    IoStatus status(code, std::move(text));
    status.exists_ = true;
    return status;
  }

  bool ok() const { return !failed_; }
  // The code of the failure (the system's error code, or the in-out error
  // code on standard output); 0 on success.
  int code() const { return code_; }
  // The text of the failure, untrimmed; empty on success.
  const std::string& text() const { return text_; }
  // Whether a creation failed because the name is taken, so that the next
  // name may be tried instead.
  bool exists() const { return exists_; }

 private:
  IoStatus(int code, std::string text)
      : failed_(true), code_(code), text_(std::move(text)) {}

  bool failed_ = false;
  bool exists_ = false;
  int code_ = 0;
  std::string text_;
};

}  // namespace tobrisk
