// A failure status from a Windows error code, in the system's own words.
// Shared by the file layer and the window's folder listing, so that both
// report a code the same way.
#pragma once

#include <windows.h>

#include <string>

#include "core/io_status.h"

namespace tobrisk {

// The system's description of `code`, untrimmed (the core trims it), or
// "System error <code>" where the system has none.
std::string SystemErrorText(DWORD code);

// A failure with `code` and its description.
IoStatus SystemStatus(DWORD code);

}  // namespace tobrisk
