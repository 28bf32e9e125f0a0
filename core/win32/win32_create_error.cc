/*
 * Tells whether a failed creation means a taken name, looking up attributes only for access
 * denied, which counts as taken only when a folder is there.
 */
#include "core/win32/win32_create_error.h"

namespace tobrisk {

bool NameTakenAtCreation(DWORD error, DWORD attributes) {
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return true;
  return error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DWORD AttributesForCreateError(DWORD error, const char* path) {
  return error == ERROR_ACCESS_DENIED ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace tobrisk
