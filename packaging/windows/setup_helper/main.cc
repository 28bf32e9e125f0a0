// tobrisk-setup-helper.exe: what the installer and the uninstaller of
// Tobrisk do that NSIS cannot do itself, or not with strings of any
// length: hashing files, keeping the record of the installed files, and
// changing the PATH of all users by one entry. Both carry it and run it
// from their temporary folder; it is not installed.
//
//   check FOLDER PAYLOAD [registered]
//                          exit 1 and the name of the first file that is in
//                          the way of the installation; 0 when none is.
//                          "registered": the list of installed programs
//                          names FOLDER as Tobrisk's
//   record FOLDER PAYLOAD  records the files just installed
//   remove FOLDER          deletes the installed files that are unchanged;
//                          exit 1 when some stay, or without a record
//   path-add FOLDER        exit 0 when added to the PATH, 1 when the PATH
//                          already leads there
//   path-remove FOLDER     exit 0 when taken out, 1 when it was not there
//
// PAYLOAD is the folder into which the installer has unpacked the files it
// installs. Exit code 2 is a failure, with its reason on standard output.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "installed_files.h"
#include "machine_path.h"
#include "wide_text.h"

namespace {

using namespace tobrisk::setup;

// A folder given in double quotes with a trailing backslash ("C:\") arrives
// with the quote in place of the backslash.
std::wstring FolderArgument(const wchar_t* argument) {
  std::wstring folder = argument;
  if (!folder.empty() && folder.back() == L'"') folder.back() = L'\\';
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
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
    const std::vector<std::wstring> names = PayloadNames(FolderArgument(argv[3]));
    if (names.empty()) return Failed("The installer's files were not unpacked.");
    if (command == L"check") {
      const std::wstring in_the_way = FindFileInTheWay(folder, names, registered);
      if (in_the_way.empty()) return 0;
      std::printf("%s\n", ToUtf8(in_the_way).c_str());
      return 1;
    }
    return RecordInstalledFiles(folder, names) ? 0 : Failed("Uninstall.dat cannot be written.");
  }
  if (command == L"remove" && argc == 3) {
    return RemoveInstalledFiles(FolderArgument(argv[2])) == 0 ? 0 : 1;
  }
  if (command == L"path-add" && argc == 3)
    return PathExit(AddToMachinePath(FolderArgument(argv[2])));
  if (command == L"path-remove" && argc == 3) {
    return PathExit(RemoveFromMachinePath(FolderArgument(argv[2])));
  }
  return Failed(
      "usage: tobrisk-setup-helper check|record FOLDER PAYLOAD | remove|path-add|path-remove "
      "FOLDER");
}
