// tobrisk-setup-helper.exe: what the installer and the uninstaller of
// Tobrisk do that NSIS cannot do itself, or not with strings of any
// length: hashing files, keeping the record of the installed files,
// deciding on the installation folder, and changing the PATH of all users
// by one entry. Both carry it and run it from their temporary folder; it
// is not installed.
//
//   check FOLDER PAYLOAD [registered]
//                          exit 1 and the name of the first file that is in
//                          the way of the installation; 0 when none is.
//                          "registered": the list of installed programs
//                          names FOLDER as Tobrisk's
//   record FOLDER PAYLOAD  records the files just installed
//   remove FOLDER          deletes the installed files that are unchanged;
//                          exit 1 when some stay, or without a record
//   folder FOLDER          exit 1 and the reason when the installer does not
//                          install into FOLDER; 0 when it does
//   same-folder A B        exit 0 when A and B are one folder, 1 when not
//   hash FILE              prints the file's SHA-256; exit 1 when it cannot
//                          be read
//   path-add FOLDER        exit 0 when added to the PATH, 1 when the PATH
//                          already leads there
//   path-remove FOLDER     exit 0 when taken out, 1 when it was not there
//
// PAYLOAD is the folder into which the installer has unpacked the files it
// installs; they must be those the helper was built to know. Exit code 2
// is a failure, with its reason on standard output.
#include <windows.h>

#include <cstdio>
#include <string>

#include "install_folder.h"
#include "installed_files.h"
#include "machine_path.h"
#include "sha256_file.h"
#include "wide_text.h"

namespace {

using namespace tobrisk::setup;

// A folder given in double quotes with a trailing backslash ("C:\") arrives
// with the quote in place of the backslash.
// NSIS gives a drive's root without its backslash ("C:"), which Windows
// would take for the drive's current folder.
std::wstring FolderArgument(const wchar_t* argument) {
  std::wstring folder = argument;
  if (!folder.empty() && folder.back() == L'"') folder.back() = L'\\';
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

// The folder's full path, with "." and ".." resolved and, where the folder
// exists, its short parts made long; without a backslash at its end.
std::wstring FullPath(const std::wstring& folder) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return folder;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  std::wstring long_path(full.size() + MAX_PATH, L'\0');
  const DWORD length =
      GetLongPathNameW(full.c_str(), long_path.data(), static_cast<DWORD>(long_path.size()));
  if (length > 0 && length < long_path.size()) {
    long_path.resize(length);
    full = long_path;
  }
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return full;
}

int Failed(const char* why) {
  std::printf("%s\n", why);
  return 2;
}

int PathExit(PathChange change) {
  switch (change) {
    case PathChange::kChanged:
      return 0;
    case PathChange::kUnchanged:
      return 1;
    case PathChange::kFailed:
      break;
  }
  return Failed("The PATH in the registry cannot be read or changed.");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  const bool registered = argc == 5 && std::wstring(argv[4]) == L"registered";
  if ((command == L"check" && (argc == 4 || registered)) || (command == L"record" && argc == 4)) {
    const std::wstring folder = FolderArgument(argv[2]);
    if (!PayloadIsShipped(FolderArgument(argv[3]))) {
      return Failed("The installer's files are not the ones it was built with.");
    }
    if (command == L"check") {
      const std::wstring in_the_way = FindFileInTheWay(folder, registered);
      if (in_the_way.empty()) return 0;
      std::printf("%s\n", ToUtf8(in_the_way).c_str());
      return 1;
    }
    return RecordInstalledFiles(folder) ? 0 : Failed("Uninstall.dat cannot be written.");
  }
  if (command == L"remove" && argc == 3) {
    return RemoveInstalledFiles(FolderArgument(argv[2])) == 0 ? 0 : 1;
  }
  if (command == L"folder" && argc == 3) {
    const std::wstring_view refusal = InstallFolderRefusal(FullPath(FolderArgument(argv[2])));
    if (refusal.empty()) return 0;
    std::printf("%s\n", ToUtf8(std::wstring(refusal)).c_str());
    return 1;
  }
  if (command == L"same-folder" && argc == 4) {
    return SameName(FullPath(FolderArgument(argv[2])), FullPath(FolderArgument(argv[3]))) ? 0 : 1;
  }
  if (command == L"hash" && argc == 3) {
    const auto hash = Sha256OfFile(argv[2]);
    if (!hash) return 1;
    std::printf("%s\n", hash->c_str());
    return 0;
  }
  if (command == L"path-add" && argc == 3)
    return PathExit(AddToMachinePath(FolderArgument(argv[2])));
  if (command == L"path-remove" && argc == 3) {
    return PathExit(RemoveFromMachinePath(FolderArgument(argv[2])));
  }
  return Failed(
      "usage: tobrisk-setup-helper check|record FOLDER PAYLOAD | remove|folder|path-add|"
      "path-remove FOLDER | same-folder FOLDER FOLDER | hash FILE");
}
