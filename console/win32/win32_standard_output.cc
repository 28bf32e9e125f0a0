// Standard output on Windows: the process's STD_OUTPUT_HANDLE. A failed
// call passes the system's error code on as the in-out code; the named
// in-out codes that are also Win32 codes (2 to 5) mean the same there.
#include <windows.h>

#include "console/in_out_error.h"
#include "console/standard_output.h"

namespace tobrisk {
namespace {

IoStatus InOutStatus(int code) { return IoStatus::InOutFailure(code, InOutErrorMessage(code)); }

// The failure for a system error code. Code 0 (a handle set to
// INVALID_HANDLE_VALUE gives one) counts as a missing handle: it would
// mean success.
IoStatus StatusFromCode(DWORD code) {
  if (code == 0) return InOutStatus(kInvalidHandleCode);
  const int value = static_cast<int>(code);
  return IoStatus::Failure(value, InOutErrorMessage(value));
}

class Win32StandardOutput final : public StandardOutput {
 public:
  IoStatus Open(Kind* kind) override {
    handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle_ == INVALID_HANDLE_VALUE) return StatusFromCode(GetLastError());
    if (handle_ == nullptr) return InOutStatus(kInvalidHandleCode);
    switch (GetFileType(handle_)) {
      case FILE_TYPE_CHAR:
        *kind = Kind::kCharacterDevice;
        break;
      case FILE_TYPE_DISK:
        *kind = Kind::kDiskFile;
        break;
      case FILE_TYPE_PIPE:
        *kind = Kind::kPipe;
        break;
      default:
        return InOutStatus(kInvalidHandleCode);
    }
    character_device_ = *kind == Kind::kCharacterDevice;
    return IoStatus();
  }

  IoStatus Write(const char* data, std::size_t count) override {
    while (count > 0) {
      DWORD put = 0;
      if (!WriteFile(handle_, data, static_cast<DWORD>(count), &put, nullptr)) {
        return StatusFromCode(GetLastError());
      }
      // A console takes a write whole or fails it; the count it gives back
      // may be in characters rather than bytes, so it is not compared.
      if (character_device_) break;
      // A disk file that takes nothing more is full.
      if (put == 0) return InOutStatus(kDiskFullCode);
      data += put;
      count -= put;
    }
    return IoStatus();
  }

 private:
  HANDLE handle_ = nullptr;
  bool character_device_ = false;
};

}  // namespace

StandardOutput& ProcessStandardOutput() {
  static Win32StandardOutput output;
  return output;
}

}  // namespace tobrisk
