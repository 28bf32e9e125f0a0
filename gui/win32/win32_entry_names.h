// The ANSI names of a folder's entries. The window and the core work in the
// system's ANSI code page, but a name on disk may hold characters that the
// code page lacks (Japanese on a Western system, an emoji). FindFirstFileA
// gives such a name with "?" in their place, which opens nothing, or with
// a look-alike ("Ł" as "L"), which names another file or none. The entry
// is then taken by its short (8.3) name, which opens it, by the rule that
// every name from outside follows (platform/win32/ansi_names.h).
#pragma once

#include <windows.h>

#include "gui/folder_listing.h"
#include "platform/win32/ansi_names.h"

namespace tobrisk {

// The names of the entry `found`, its kind left to the caller: the name
// that AnsiNameOf gives it, and where that is its short name, the own name
// with "?" for each character lacking as `long_name`.
FolderEntry EntryOf(const WIN32_FIND_DATAW& found);

}  // namespace tobrisk
