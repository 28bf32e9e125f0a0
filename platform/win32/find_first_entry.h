// The first entry of a folder that matches a name, as the folder lists it
// (its own letter case, its attributes), without keeping the search open.
#pragma once

#include <windows.h>

namespace tobrisk {

// Fills `found` with the first entry that matches `path` (FindFirstFileA)
// and closes the search at once; false when there is none or the search
// fails. Allocates nothing.
bool FindFirstEntry(const char* path, WIN32_FIND_DATAA* found);

}  // namespace tobrisk
