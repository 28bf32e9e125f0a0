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
//                          exit 1 without a record of ours, 3 when some
//                          could not be deleted (they stay recorded), 4
//                          when bin or a recorded file is a link (nothing
//                          deleted)
//   recorded FOLDER        prints the names the record holds, one a line,
//                          the uninstaller's apart
//   folder FOLDER          exit 1 and the reason when the installer does not
//                          install into FOLDER; 0 when it does
//   given-folder LINE OUT  reads the installer's command line from the file
//                          LINE (UTF-16LE): exit 0 and the folder its /D=
//                          asks for written to the file OUT (UTF-16LE);
//                          1 when it asks for none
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
#include <optional>
#include <string>

#include "folder_option.h"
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

// Why the installer does not install into the folder as given, judged on
// the text itself, on its full path and on its drive; empty when it does.
std::wstring FolderRefusal(const std::wstring& given) {
  std::wstring_view refusal = GivenFolderRefusal(given);
  if (!refusal.empty()) return std::wstring(refusal);
  const std::wstring full = FullPath(given);
  refusal = InstallFolderRefusal(full);
  if (!refusal.empty()) return std::wstring(refusal);
  if (full[1] == L':') {
    const std::wstring root = full.substr(0, 3);
    if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) {
      return L"there is no drive " + full.substr(0, 2);
    }
  }
  return {};
}

// The whole file, of at most `limit` bytes, or nothing.
std::optional<std::wstring> ReadWideFile(const wchar_t* path, std::size_t limit) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, block, sizeof block, &got, nullptr)) && got > 0) {
    bytes.append(block, got);
    if (bytes.size() > limit) ok = false;
    if (!ok) break;
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  std::wstring text(bytes.size() / 2, L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

bool WriteWideFile(const wchar_t* path, const std::wstring& text) {
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>((c >> 8) & 0xff);
  }
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) && ok;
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
    switch (RemoveInstalledFiles(FolderArgument(argv[2]))) {
      case Removal::kDone:
        return 0;
      case Removal::kNoRecord:
        return 1;
      case Removal::kFilesStay:
        return 3;
      case Removal::kLinkInTheWay:
        return 4;
    }
    return 2;
  }
  if (command == L"recorded" && argc == 3) {
    std::printf("%s\n", ToUtf8(RecordedNames(FolderArgument(argv[2]))).c_str());
    return 0;
  }
  if (command == L"folder" && argc == 3) {
    const std::wstring refusal = FolderRefusal(FolderArgument(argv[2]));
    if (refusal.empty()) return 0;
    std::printf("%s\n", ToUtf8(refusal).c_str());
    return 1;
  }
  if (command == L"given-folder" && argc == 4) {
    // A command line has at most 32,767 characters.
    const auto line = ReadWideFile(argv[2], 65536);
    if (!line) return Failed("The installer's command line cannot be read.");
    const auto folder = FolderOption(*line);
    if (!folder) return 1;
    return WriteWideFile(argv[3], *folder) ? 0 : Failed("The folder asked for cannot be written.");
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
      "usage: tobrisk-setup-helper check|record FOLDER PAYLOAD | remove|recorded|folder|"
      "path-add|path-remove FOLDER | same-folder FOLDER FOLDER | given-folder LINE OUT | "
      "hash FILE");
}
