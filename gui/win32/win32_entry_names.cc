/*
 * Derives a listed entry's ANSI names from its wide find data.
 */
#include "gui/win32/win32_entry_names.h"

#include <utility>

namespace tobrisk {

FolderEntry EntryOf(const WIN32_FIND_DATAW& found) {
  FolderEntry entry;
  entry.name = AnsiNameOf(found.cFileName, found.cAlternateFileName);
  std::string own;
  // If both names are equal, no short name stepped in and long_name stays empty.
  if (!ToAnsiExactly(found.cFileName, &own) && own != entry.name) {
    entry.long_name = std::move(own);
  }
  return entry;
}

}  // namespace tobrisk
