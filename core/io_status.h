// The outcome of an operation of the file layer or on standard output:
// success, or a failure with its code, what kind of number that code is,
// and the text that describes it.
#pragma once

#include <string>
#include <utility>

namespace tobrisk {

class [[nodiscard]] IoStatus {
 public:
  // What the code of a failure is. The two kinds overlap in their
  // numbers (5 is EIO on POSIX but "File access denied" as an in-out
  // code; 105 is a Win32 error too), so a code means nothing without it.
  enum class Kind {
    kSuccess,  // no failure; the code is 0
    // The system's own error code: an errno value on POSIX, a Win32 error
    // code (GetLastError) on Windows.
    kSystemError,
    // One of the named in-out error codes of console/in_out_error.h, which
    // standard output gives where the system's code is not passed on.
    kInOutCode,
  };

  // Success.
  IoStatus() = default;

  // A failure with the system's error code.
  static IoStatus Failure(int code, std::string text) {
    return IoStatus(Kind::kSystemError, code, std::move(text));
  }

  // A failure with one of the named in-out error codes.
  static IoStatus InOutFailure(int code, std::string text) {
    return IoStatus(Kind::kInOutCode, code, std::move(text));
  }

  // A creation that failed because something is under the name now (a
  // file, a folder, a link), with the system's code and text as they came.
  static IoStatus NameTaken(int code, std::string text) {
    IoStatus status(Kind::kSystemError, code, std::move(text));
    status.exists_ = true;
    return status;
  }

  bool ok() const { return kind_ == Kind::kSuccess; }
  Kind kind() const { return kind_; }
  // The code of the failure, of the kind kind() tells; 0 on success.
  int code() const { return code_; }
  // The text of the failure, untrimmed; empty on success.
  const std::string& text() const { return text_; }
  // Whether a creation failed because the name is taken, so that the next
  // name may be tried instead.
  bool exists() const { return exists_; }

 private:
  IoStatus(Kind kind, int code, std::string text)
      : kind_(kind), code_(code), text_(std::move(text)) {}

  Kind kind_ = Kind::kSuccess;
  bool exists_ = false;
  int code_ = 0;
  std::string text_;
};

}  // namespace tobrisk
