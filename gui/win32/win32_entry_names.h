// The ANSI names of a folder's entries. The window and the core work in the
// system's ANSI code page, but a name on disk may hold characters that the
// code page lacks (Japanese on a Western system, an emoji). FindFirstFileA
// gives such a name with "?" in their place, which opens nothing, or with
// a look-alike ("Ł" as "L"), which names another file or none. The entry
// is then taken by its short (8.3) name, which opens it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "gui/folder_listing.h"

namespace tobrisk {

// `ansi` in the code page's wide characters.
std::wstring WideOf(std::string_view ansi);

// `wide` in the ANSI code page into `ansi`, each character that the code
// page lacks as "?", never as a look-alike; true when the text converts
// back to `wide` exactly, so that the ANSI file functions take it for the
// same name.
bool ToAnsiExactly(std::wstring_view wide, std::string* ansi);

// The names of the entry `found`, its kind left to the caller: its own
// name where the code page holds it; else its short name where it has one
// that the code page holds, with the own name, "?" for each character
// lacking, as `long_name`; else (short names can be turned off on NTFS)
// that own name with its "?": it opens nothing, so the core's open error
// names the picture to the user instead of leaving it out unsaid.
FolderEntry EntryOf(const WIN32_FIND_DATAW& found);

}  // namespace tobrisk
