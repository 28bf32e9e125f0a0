#include "platform/win32/unique_handle.h"

namespace tobrisk {

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

UniqueHandle::~UniqueHandle() { Close(); }

DWORD UniqueHandle::Close() {
  if (!valid()) return 0;
  if (CloseHandle(Release())) return 0;
  const DWORD error = GetLastError();
  // A failure must not read as success.
  return error != 0 ? error : ERROR_INVALID_HANDLE;
}

}  // namespace tobrisk
