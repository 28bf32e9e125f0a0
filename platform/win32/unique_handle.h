// The owner of a Windows handle of the kind CloseHandle releases (files,
// pipes), with INVALID_HANDLE_VALUE for none, as CreateFile fails with.
#pragma once

#include <windows.h>

#include "platform/unique_resource.h"

namespace tobrisk {

struct HandleTraits {
  using Value = HANDLE;
  using Error = DWORD;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static DWORD Release(HANDLE handle);
};

using UniqueHandle = UniqueResource<HandleTraits>;

}  // namespace tobrisk
