// The record that an installation keeps of the files it wrote into its
// folder, Uninstall.dat beside Uninstall.exe: each file's SHA-256 and its
// name relative to the folder. The installer replaces a file only when the
// record names it with its present bytes, and the uninstaller deletes only
// such files, so a file of the user's is never replaced or deleted.
//
// The text (UTF-8, CR LF line ends):
//
//   Tobrisk installation record
//   <sha256> <name>            one line per file
//   <sha256>                   the seal: the hash of all the lines above
//
// A record whose seal does not match, that cannot be read, or that names
// a single file that is not one of ours (shipped_files.h) is no record of
// ours: that file is then in the way like any other, and nothing it names
// is replaced or deleted.
//
// The seal is no secret: anyone who can write into the folder can write a
// record with a seal that matches. It only tells a record that was cut or
// changed by accident. What keeps the user's files safe is that the names
// come from this program, never from the record: the record can only
// narrow them down to those an earlier installation wrote, with the bytes
// it wrote, and so only files of ours in this folder are ever touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shipped_files.h"

namespace tobrisk::setup {

struct RecordEntry {
  std::wstring name;
  std::string sha256;
};

std::string FormatRecord(const std::vector<RecordEntry>& entries);
// Nothing when the text is not a sealed record of our names.
std::optional<std::vector<RecordEntry>> ParseRecord(const std::string& text);

enum class RecordState { kAbsent, kOurs, kForeign };

struct FolderRecord {
  RecordState state = RecordState::kAbsent;
  std::vector<RecordEntry> entries;  // when kOurs
};

FolderRecord ReadRecord(const std::wstring& folder);
bool WriteRecord(const std::wstring& folder, const std::vector<RecordEntry>& entries);

// The recorded hash of `name` (compared as Windows compares names, without
// regard to case), or nothing.
std::optional<std::string> RecordedHash(const FolderRecord& record, const std::wstring& name);

}  // namespace tobrisk::setup
