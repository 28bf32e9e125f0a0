/*
 * Asks Windows for a path's first match and closes the search handle only when one was opened.
 */
#include "platform/win32/find_first_entry.h"

namespace tobrisk {

bool FindFirstEntry(const char* path, WIN32_FIND_DATAA* found) {
  const HANDLE search = FindFirstFileA(path, found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace tobrisk
