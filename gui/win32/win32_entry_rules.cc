/*
 * Classifies found entries, maps a failed first search to a status, and joins paths.
 */
#include "gui/win32/win32_entry_rules.h"

#include "core/win32/win32_system_status.h"

namespace tobrisk {

// The mask clears bits 12 to 15, so 0x9000301A also matches.
bool IsCloudTag(DWORD tag) { return (tag & 0xFFFF0FFFu) == 0x9000001Au; }

EntryKind KindOfEntry(const WIN32_FIND_DATAW& found, const std::function<bool()>& leads_to_file) {
  const DWORD attributes = found.dwFileAttributes;
  const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // dwReserved0 holds a tag only when the reparse attribute is set, hence that test first.
    return reparse && !IsCloudTag(found.dwReserved0) ? EntryKind::kOther : EntryKind::kFolder;
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::kOther;
  // Files with any other reparse tag fall through to kFile.
  if (reparse && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK && !leads_to_file()) {
    return EntryKind::kOther;
  }
  return EntryKind::kFile;
}

IoStatus StatusOfFailedFirstSearch(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND ? IoStatus() : SystemStatus(error);
}

std::string JoinInFolder(const std::string& folder, const std::string& name, CharacterStep step) {
  std::size_t last = 0;
  // A trailing two-byte character leaves last on its first byte, so last + 1 falls short of the
  // size.
  for (std::size_t at = 0; at < folder.size(); at = step(folder, at)) last = at;
  const bool ends_in_separator =
      folder.empty() || (last + 1 == folder.size() &&
                         (folder[last] == '\\' || folder[last] == '/' || folder[last] == ':'));
  return ends_in_separator ? folder + name : folder + '\\' + name;
}

}  // namespace tobrisk
