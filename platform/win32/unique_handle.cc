#include "platform/win32/unique_handle.h"

namespace tobrisk {

DWORD HandleTraits::Release(HANDLE handle) {
  if (CloseHandle(handle)) return 0;
  const DWORD error = GetLastError();
  // A failure must not read as success.
  return error != 0 ? error : ERROR_INVALID_HANDLE;
}

}  // namespace tobrisk
