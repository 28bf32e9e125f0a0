// The failure of a write statement to standard output.
#pragma once

#include <string>

#include "core/errors.h"

namespace tobrisk {

class EInOutError : public Exception {
 public:
  EInOutError(int code, std::string message) : Exception(std::move(message)), code_(code) {}
  const char* KindName() const override { return "EInOutError"; }
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// The in-out error codes, each with the message InOutErrorMessage gives.
// Standard output fails with one of them where it does not pass the
// system's code on (IoStatus::Kind::kInOutCode).
constexpr int kFileNotFoundCode = 2;           // "File not found"
constexpr int kInvalidFilenameCode = 3;        // "Invalid filename"
constexpr int kTooManyOpenFilesCode = 4;       // "Too many open files"
constexpr int kFileAccessDeniedCode = 5;       // "File access denied"
constexpr int kReadBeyondEndOfFileCode = 100;  // "Read beyond end of file"
constexpr int kDiskFullCode = 101;             // "Disk full"
// Standard output is missing or of an unusable kind; it has no message of
// its own ("I/O error 105").
constexpr int kInvalidHandleCode = 105;
constexpr int kInvalidNumericInputCode = 106;  // "Invalid numeric input"

// The message for an in-out error code: the named codes' own messages, or
// "I/O error <code>" for any other number (105, or a system's code passed
// on as the in-out code).
std::string InOutErrorMessage(int code);

}  // namespace tobrisk
