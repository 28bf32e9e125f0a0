// Names that come from the system in its wide form (UTF-16), as the
// programs and the core take them: in the system's ANSI code page. A name
// may hold characters that the code page lacks (Japanese on a Western
// system, an emoji, Polish letters on code page 1252). The system's own
// conversion writes such a character as "?", which opens nothing, or as
// a look-alike ("ł" as "l"), which opens another file or none. So every
// name is taken by a name that opens that same entry: its own where the
// code page holds it, else its short (8.3) name, never a look-alike.
#pragma once

#include <string>
#include <string_view>

namespace tobrisk {

// `ansi` in the code page's wide characters.
std::wstring WideOf(std::string_view ansi);

// `wide` in the ANSI code page into `ansi`, each character that the code
// page lacks as "?", never as a look-alike; true when the text converts
// back to `wide` exactly, so that the ANSI file functions take it for the
// same name.
bool ToAnsiExactly(std::wstring_view wide, std::string* ansi);

// The ANSI name of one entry whose own name is `own` and whose short name
// is `short_name` (empty when it has none): the own name where the code
// page holds it exactly; else the short name where the code page holds
// that; else (short names can be turned off on NTFS) the own name with
// "?" for each character lacking: it opens nothing, so that the open
// error names the entry to the user instead of another entry being read.
std::string AnsiNameOf(std::wstring_view own, std::wstring_view short_name);

// The ANSI path of the wide `path`, absolute or relative: each of its
// names (between "\", "/" and a drive's ":") by AnsiNameOf, with the
// short name of the entry that the path up to that name leads to. A name
// with wildcards is never looked up, since a pattern names other entries.
std::string AnsiPathOf(std::wstring_view path);

}  // namespace tobrisk
