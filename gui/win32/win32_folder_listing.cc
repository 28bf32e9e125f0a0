// Folder listing on Windows. Paths stay in the system's ANSI code page
// byte for byte; a folder is read through the wide entry points, so that
// each entry gets an ANSI name that opens it (win32_entry_names.h). A
// folder's entry that is a symbolic link or a junction is not a folder to
// walk into; a file's symbolic link counts for what it leads to.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "core/ansi_text.h"
#include "core/file_system.h"
#include "core/win32/win32_system_status.h"
#include "gui/folder_listing.h"
#include "gui/win32/win32_entry_names.h"

namespace tobrisk {
namespace {

// The reparse tags of a cloud file's placeholder (OneDrive and other sync
// engines): a folder with one of them is a folder in its own right.
bool IsCloudTag(DWORD tag) { return (tag & 0xFFFF0FFFu) == 0x9000001Au; }

// Whether what a file's symbolic link leads to is a file.
bool LeadsToFile(const std::wstring& path) {
  const HANDLE target =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool file = GetFileInformationByHandle(target, &info) &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(target);
  return file;
}

class Win32FolderListing final : public FolderListing {
 public:
  bool IsFolder(const std::string& path) override {
    if (path.find_first_of("*?") != std::string::npos) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  IoStatus List(const std::string& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    WIN32_FIND_DATAW found;
    const std::wstring folder = WideOf(Join(path, ""));
    const HANDLE search = FindFirstFileW((folder + L'*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A drive's root folder has no "." entry: empty, it has no entry at all.
      if (error == ERROR_FILE_NOT_FOUND) return IoStatus();
      return SystemStatus(error);
    }
    for (;;) {
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L"..") {
        FolderEntry entry = EntryOf(found);
        entry.kind = KindOf(found, folder);
        entries->push_back(std::move(entry));
      }
      if (!FindNextFileW(search, &found)) break;
    }
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? IoStatus() : SystemStatus(error);
  }

  // What the entry `found` of `folder` (which ends in a separator) is. A folder's entry with a
  // reparse point is a symbolic link, a junction or a mount point, all of them links to folders,
  // unless it is a cloud placeholder. (Wine marks a Unix link to a folder so, though without a
  // tag.)
  EntryKind KindOf(const WIN32_FIND_DATAW& found, const std::wstring& folder) {
    const DWORD attributes = found.dwFileAttributes;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return reparse && !IsCloudTag(found.dwReserved0) ? EntryKind::kOther : EntryKind::kFolder;
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::kOther;
    if (reparse && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK &&
        !LeadsToFile(folder + found.cFileName)) {
      return EntryKind::kOther;
    }
    return EntryKind::kFile;
  }

  // A folder ending in "\", "/" or a drive's ":" takes the name as it is;
  // "\" is looked for by characters, since in a double-byte code page the
  // second byte of a character may have its value.
  std::string Join(const std::string& folder, const std::string& name) override {
    std::size_t last = 0;
    for (std::size_t at = 0; at < folder.size(); at = AnsiCharacterStep(folder, at)) last = at;
    const bool ends_in_separator =
        folder.empty() || (last + 1 == folder.size() &&
                           (folder[last] == '\\' || folder[last] == '/' || folder[last] == ':'));
    return ends_in_separator ? folder + name : folder + '\\' + name;
  }

  std::string FullPath(const std::string& path) override {
    return PlatformFileSystem().FullPath(path);
  }
};

}  // namespace

FolderListing& PlatformFolderListing() {
  static Win32FolderListing listing;
  return listing;
}

}  // namespace tobrisk
