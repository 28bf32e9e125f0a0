// How the Windows existence test reads the error with which the system
// refused a path's attributes.
#pragma once

#include <windows.h>

#include "core/file_system.h"

namespace tobrisk {

// kMissing for the errors that say nothing is there (no such file, no
// such folder on the way, a name no file can have); kUnknown for every
// other, such as ERROR_ACCESS_DENIED or a name too long: something may be
// there, and the folder's entry for the name, or the open, tells more.
Existence ExistenceAfterAttributeError(DWORD error);

}  // namespace tobrisk
