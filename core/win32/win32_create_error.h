// How the Windows file layer reads the error with which CREATE_NEW refused
// an output's name.
#pragma once

#include <windows.h>

namespace tobrisk {

// Whether the name is taken, so that the next number is tried, after the
// creation failed with `error`; `attributes` are the name's attributes
// (INVALID_FILE_ATTRIBUTES when nothing is there), which only
// ERROR_ACCESS_DENIED needs. Windows refuses to create a file under the
// name of a folder with "access denied" (Wine says "file exists"), the
// answer it also gives in a folder that allows no new files; only the
// first means that the name is taken. Every other failure is the create
// error, so that a search never goes on for ever where no name can be
// created.
bool NameTakenAtCreation(DWORD error, DWORD attributes);

// The attributes that NameTakenAtCreation needs after `error`: those of
// `path` for ERROR_ACCESS_DENIED, else none asked of the system.
DWORD AttributesForCreateError(DWORD error, const char* path);

}  // namespace tobrisk
