// The owner of a Windows handle: whoever holds it closes the handle,
// exactly once, however the holder is left.
#pragma once

#include <windows.h>

namespace tobrisk {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes `handle`, which may be INVALID_HANDLE_VALUE (owning nothing), as
  // the file services give it on failure.
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept;
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  // Closes the handle and ignores how that went: this is the way out after
  // a failure, which is then the one that counts.
  ~UniqueHandle();

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  // Closes the handle now. Returns 0 or the system's error code of the
  // failure; the handle is given up either way.
  DWORD Close();

 private:
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace tobrisk
