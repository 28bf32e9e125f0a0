// The failure of a write statement to standard output.
#pragma once

#include <string>

#include "core/errors.h"

namespace tobrisk {

class EInOutError : public Exception {
 public:
  EInOutError(int code, std::string message)
      : Exception(std::move(message)), code_(code) {}
  const char* KindName() const override { return "EInOutError"; }
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// The message for an in-out error code: the named codes of the table, or
// "I/O error <code>".
std::string InOutErrorMessage(int code);

// The code used when standard output is missing or of an unusable kind.
constexpr int kInvalidHandleCode = 105;

}  // namespace tobrisk
