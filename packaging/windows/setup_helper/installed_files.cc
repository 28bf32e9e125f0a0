/*
 * Decides which files in an installation folder may be replaced, recorded or deleted, by comparing
 * each file's present SHA-256 with the hash in the folder's record. The check before an
 * installation returns the first name that blocks it. Once the files are in place, recording
 * hashes them from disk and clears out what an earlier version left, and removal later works
 * through the names in that record. The record on disk is all that passes from one step to the
 * next; nothing is held in memory between calls.
 */
#include "installed_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "install_record.h"
#include "sha256_file.h"
#include "shipped_files.h"
#include "wide_text.h"

namespace tobrisk::setup {
namespace {

// The path of `name` in `folder`, built in one string.
std::wstring PathIn(const std::wstring& folder, std::wstring_view name) {
  std::wstring path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  path += L'\\';
  path += name;
  return path;
}

// Recurses with `relative` growing by one folder at a time, so the names pushed are relative to
// `root`, with backslashes, as in "bin\x.exe". Folders themselves are not listed, and one that
// cannot be searched adds nothing.
void AddNames(const std::wstring& root, const std::wstring& relative,
              std::vector<std::wstring>* names) {
  WIN32_FIND_DATAW entry;
  const std::wstring folder = relative.empty() ? root : PathIn(root, relative);
  HANDLE search = FindFirstFileW(PathIn(folder, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative.empty() ? name : PathIn(relative, name);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      AddNames(root, path, names);
    } else {
      names->push_back(path);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// What this installation writes: the shipped files and the uninstaller.
std::vector<std::wstring> WrittenNames() {
  // The record is left out because it cannot hold its own hash; FindFileInTheWay deals with it
  // apart.
  std::vector<std::wstring> names(kShippedNames.begin(), kShippedNames.end());
  names.emplace_back(kUninstallerName);
  return names;
}

// Only the two "not found" errors count as missing. Any other failure, such as access denied,
// counts as present, so that a file that cannot be examined blocks an installation instead of
// passing for a free name.
bool Missing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// GetFileAttributesW describes the link itself, not its target, which is what makes the reparse
// bit visible here. False also when the attributes cannot be read.
bool IsLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether the console program's folder is missing or a plain folder: a
// file, or a link to somewhere else, would take the program elsewhere.
bool CommandFolderUsable(const std::wstring& folder) {
  const std::wstring path = PathIn(folder, kCommandFolderName);
  if (Missing(path)) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether the file is one that the record names with its present bytes.
bool Unchanged(const std::wstring& folder, const FolderRecord& record, const std::wstring& name) {
  const std::wstring path = PathIn(folder, name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  const auto recorded = RecordedHash(record, name);
  const auto present = Sha256OfFile(path);
  // Both hashes must exist: a file that cannot be read, or that the record does not name, never
  // counts as unchanged.
  return recorded && present && *recorded == *present;
}

void Say(const char* what, const std::wstring& name) {
  std::printf("%s%s\n", what, ToUtf8(name).c_str());
}

}  // namespace

// Equal counts together with every shipped name found leave no room for an extra file. With 5
// shipped names, 6 unpacked files fail on the count, and 5 files of which one has another name
// fail on the search.
bool PayloadIsShipped(const std::wstring& payload) {
  std::vector<std::wstring> names;
  AddNames(payload, L"", &names);
  return names.size() == kShippedNames.size() &&
         std::all_of(kShippedNames.begin(), kShippedNames.end(), [&](std::wstring_view shipped) {
           return std::any_of(names.begin(), names.end(),
                              [&](const std::wstring& name) { return SameOurName(name, shipped); });
         });
}

std::wstring FindFileInTheWay(const std::wstring& folder, bool registered_here) {
  if (!CommandFolderUsable(folder)) return std::wstring(kCommandFolderName);
  const FolderRecord record = ReadRecord(folder);
  // Only an absent record gets this pass, and only with an uninstaller present. A foreign record
  // goes on to the check of each file below.
  if (registered_here && record.state == RecordState::kAbsent &&
      !Missing(PathIn(folder, kUninstallerName))) {
    return {};
  }
  for (const std::wstring& name : WrittenNames()) {
    const std::wstring path = PathIn(folder, name);
    // The link test comes before the hash because hashing reads through a link, whose target could
    // well have the recorded bytes.
    if (!Missing(path) && (IsLink(path) || !Unchanged(folder, record, name))) return name;
  }
  // Reached when none of the written names is blocked, for example in a folder that holds nothing
  // but a foreign record.
  if (record.state == RecordState::kForeign) return kRecordName;
  return {};
}

// Call it after the files are in place, as the hashes are taken from disk. The earlier record is
// read first, since WriteRecord puts the new one in its place. A file that cannot be hashed ends
// the call before anything is deleted or recorded.
bool RecordInstalledFiles(const std::wstring& folder) {
  const FolderRecord earlier = ReadRecord(folder);
  const std::vector<std::wstring> written = WrittenNames();
  std::vector<RecordEntry> entries;
  for (const std::wstring& name : written) {
    const auto hash = Sha256OfFile(PathIn(folder, name));
    if (!hash) return false;
    entries.push_back({name, *hash});
  }
  // What an earlier version wrote and this one does not bring: its bytes
  // unchanged, it goes; changed, it is the user's now and stays unrecorded.
  for (const RecordEntry& entry : earlier.entries) {
    const bool brought = std::any_of(written.begin(), written.end(), [&](const std::wstring& name) {
      return SameOurName(name, entry.name);
    });
    // A file already gone is not unchanged either, so it drops out of the new record here.
    if (brought || !Unchanged(folder, earlier, entry.name)) continue;
    if (DeleteFileW(PathIn(folder, entry.name).c_str())) {
      Say("Deleted, no longer installed: ", entry.name);
    } else {
      // Keeps the old hash, by which a later installation or removal can still recognise the file
      // and try again.
      entries.push_back(entry);
    }
  }
  return WriteRecord(folder, entries);
}

Removal RemoveInstalledFiles(const std::wstring& folder) {
  const FolderRecord record = ReadRecord(folder);
  if (record.state != RecordState::kOurs) {
    std::printf("No record of the installed files (Uninstall.dat) of ours: no file deleted.\n");
    return Removal::kNoRecord;
  }
  // A link leads out of the installation: what lies behind it is not ours
  // to delete, however like our files it is.
  if (!CommandFolderUsable(folder)) {
    Say("Not a plain folder but a link or a file, no file deleted: ",
        std::wstring(kCommandFolderName));
    return Removal::kLinkInTheWay;
  }
  // A pass of its own over all entries, so that a link at the end of the record is found before
  // the first file is deleted.
  for (const RecordEntry& entry : record.entries) {
    if (IsLink(PathIn(folder, entry.name))) {
      Say("A link, no file deleted: ", entry.name);
      return Removal::kLinkInTheWay;
    }
  }
  // The uninstaller goes last, and only when nothing else stays: with it
  // and its record the entry in the list of installed programs can finish
  // the job later.
  std::vector<RecordEntry> staying;
  // Points into `record.entries`, which must not change while this is in use.
  const RecordEntry* uninstaller = nullptr;
  for (const RecordEntry& entry : record.entries) {
    if (SameOurName(entry.name, kUninstallerName)) {
      uninstaller = &entry;
      continue;
    }
    const std::wstring path = PathIn(folder, entry.name);
    if (Missing(path)) continue;
    if (!Unchanged(folder, record, entry.name)) {
      // Not added to `staying`: a changed file is the user's from now on and holds back neither
      // the uninstaller nor the record's deletion.
      Say("Kept, changed since it was installed: ", entry.name);
    } else if (DeleteFileW(path.c_str())) {
      Say("Deleted: ", entry.name);
    } else {
      Say("Kept, in use or cannot be deleted: ", entry.name);
      staying.push_back(entry);
    }
  }
  if (uninstaller != nullptr && !Missing(PathIn(folder, uninstaller->name))) {
    if (!Unchanged(folder, record, uninstaller->name)) {
      Say("Kept, changed since it was installed: ", uninstaller->name);
    } else if (!staying.empty()) {
      // Recorded again without an attempt to delete it. With three recorded files of which one is
      // in use, the new record names two: that file and the uninstaller.
      staying.push_back(*uninstaller);
    } else if (DeleteFileW(PathIn(folder, uninstaller->name).c_str())) {
      Say("Deleted: ", uninstaller->name);
    } else {
      Say("Kept, in use or cannot be deleted: ", uninstaller->name);
      staying.push_back(*uninstaller);
    }
  }
  if (!staying.empty()) {
    if (WriteRecord(folder, staying)) Say("Recorded what stays: ", kRecordName);
    return Removal::kFilesStay;
  }
  if (DeleteFileW(PathIn(folder, kRecordName).c_str())) Say("Deleted: ", kRecordName);
  return Removal::kDone;
}

std::wstring RecordedNames(const std::wstring& folder) {
  const FolderRecord record = ReadRecord(folder);
  std::wstring names;
  for (const RecordEntry& entry : record.entries) {
    if (SameOurName(entry.name, kUninstallerName)) continue;
    // The line break goes before each name but the first, so two names give one break and none at
    // the end. Without entries the result is empty.
    names += (names.empty() ? L"" : L"\r\n") + entry.name;
  }
  return names;
}

}  // namespace tobrisk::setup
