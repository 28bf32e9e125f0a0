// Failure kinds of the extraction core. Every failure is an exception that
// carries a message text; a front end's top level reports it by kind name
// and message, together with the place in the program that raised it.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tobrisk {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

  // The class name, as the console's failure report names the kind.
  virtual const char* KindName() const { return "Exception"; }

  // Code address at which the failure was raised (null when unknown).
  const void* RaiseAddress() const { return raise_address_; }
  void SetRaiseAddress(const void* address) { raise_address_ = address; }

 private:
  std::string message_;
  const void* raise_address_ = nullptr;
};

// The arguments are a class name and a base, which take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TOBRISK_FAILURE_KIND(Kind, Base)                    \
  class Kind : public Base {                                \
   public:                                                  \
    using Base::Base;                                       \
    const char* KindName() const override { return #Kind; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

TOBRISK_FAILURE_KIND(EStreamError, Exception);
TOBRISK_FAILURE_KIND(EFileStreamError, EStreamError);
TOBRISK_FAILURE_KIND(EFilerError, EStreamError);
TOBRISK_FAILURE_KIND(EFOpenError, EFileStreamError);
TOBRISK_FAILURE_KIND(EFCreateError, EFileStreamError);
TOBRISK_FAILURE_KIND(EHeapException, Exception);

class EReadError : public EFilerError {
 public:
  EReadError() : EFilerError("Stream read error") {}
  const char* KindName() const override { return "EReadError"; }
};

class EWriteError : public EFilerError {
 public:
  EWriteError() : EFilerError("Stream write error") {}
  const char* KindName() const override { return "EWriteError"; }
};

class EOutOfMemory : public EHeapException {
 public:
  EOutOfMemory() : EHeapException("Out of memory") {}
  const char* KindName() const override { return "EOutOfMemory"; }
};

#undef TOBRISK_FAILURE_KIND

// Throws a failure of kind E, recording the address of the code that called
// Raise so that the failure report can point at it. Never inlined, so that
// the return address is the raising site.
template <class E, class... Args>
[[noreturn]] [[gnu::noinline]] void Raise(Args&&... args) {
  E failure(std::forward<Args>(args)...);
  failure.SetRaiseAddress(__builtin_return_address(0));
  throw failure;
}

// "Cannot open file "<full path>". <system text>"
std::string OpenErrorMessage(const std::string& full_path, const std::string& system_text);
// "Cannot create file "<full path>". <system text>"
std::string CreateErrorMessage(const std::string& full_path, const std::string& system_text);
// The system's description of an error with every trailing blank, control
// character and full stop removed.
std::string TrimSystemText(std::string text);

}  // namespace tobrisk
