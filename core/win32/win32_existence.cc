/*
 * Sorts a failed attribute query into surely absent or undecided; the default keeps unlisted
 * errors undecided.
 */
#include "core/win32/win32_existence.h"

namespace tobrisk {

Existence ExistenceAfterAttributeError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return Existence::kMissing;
    default:
      return Existence::kUnknown;
  }
}

}  // namespace tobrisk
