// Folder listing on Windows. Paths stay in the system's ANSI code page
// byte for byte; a folder is read through the wide entry points, so that
// each entry gets an ANSI name that opens it (win32_entry_names.h). A
// folder's entry that is a symbolic link or a junction is not a folder to
// walk into; a file's symbolic link counts for what it leads to.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "core/file_system.h"
#include "core/win32/win32_system_status.h"
#include "gui/folder_listing.h"
#include "gui/win32/win32_entry_names.h"
#include "gui/win32/win32_entry_rules.h"
#include "platform/ansi_text.h"

namespace tobrisk {
namespace {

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
    if (search == INVALID_HANDLE_VALUE) return StatusOfFailedFirstSearch(GetLastError());
    for (;;) {
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L"..") {
        FolderEntry entry = EntryOf(found);
        entry.kind = KindOfEntry(found, [&] { return LeadsToFile(folder + found.cFileName); });
        entries->push_back(std::move(entry));
      }
      if (!FindNextFileW(search, &found)) break;
    }
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? IoStatus() : SystemStatus(error);
  }

  std::string Join(const std::string& folder, const std::string& name) override {
    return JoinInFolder(folder, name, AnsiCharacterStep);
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
