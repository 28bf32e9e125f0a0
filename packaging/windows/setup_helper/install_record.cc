/*
 * Turns names and hashes into a sealed text and back, and keeps that text as a file in the folder.
 * FormatRecord and ParseRecord mirror each other, so a change to the layout has to be made in
 * both. ReadRecord reduces whatever it finds to one of three states, and RecordedHash answers only
 * from a record in the state kOurs.
 */
#include "install_record.h"

#include <windows.h>

#include "sha256_file.h"
#include "wide_text.h"

namespace tobrisk::setup {
namespace {

constexpr char kHeader[] = "Tobrisk installation record";
constexpr std::size_t kMaxRecordBytes = 1 << 20;

// Upper-case digits are refused, since hashes are compared as plain text.
bool IsHash(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string FormatRecord(const std::vector<RecordEntry>& entries) {
  std::string text = std::string(kHeader) + "\r\n";
  for (const RecordEntry& entry : entries) {
    text += entry.sha256 + " " + ToUtf8(entry.name) + "\r\n";
  }
  return text + Sha256OfBytes(text) + "\r\n";
}

std::optional<std::vector<RecordEntry>> ParseRecord(const std::string& text) {
  // The seal is the last line; everything before it is what it seals.
  if (text.size() < 66 || text.compare(text.size() - 2, 2, "\r\n") != 0) return std::nullopt;
  // The seal takes 66 bytes: 64 digits and CR LF. A record without entries has 95 bytes, of which
  // the first 29, the header line, are sealed.
  const std::string sealed = text.substr(0, text.size() - 66);
  const std::string seal = text.substr(text.size() - 66, 64);
  if (!IsHash(seal) || Sha256OfBytes(sealed) != seal) return std::nullopt;
  std::vector<RecordEntry> entries;
  std::size_t start = 0;
  bool first = true;
  while (start < sealed.size()) {
    const std::size_t end = sealed.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    const std::string line = sealed.substr(start, end - start);
    start = end + 2;
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    // The digits fill positions 0 to 63 and the space is at 64, so 66 characters leave a name of
    // at least one.
    if (line.size() < 66 || line[64] != ' ' || !IsHash(line.substr(0, 64))) return std::nullopt;
    entries.push_back({FromUtf8(line.substr(65)), line.substr(0, 64)});
  }
  // A text that is only a seal skips the loop and has shown no header.
  if (first) return std::nullopt;
  std::vector<std::wstring> names;
  names.reserve(entries.size());
  for (const RecordEntry& entry : entries) names.push_back(entry.name);
  if (!OnlyOurNames(names)) return std::nullopt;
  return entries;
}

// What the record says is read only to narrow down what this program
// already knows: see the header on why the seal is not what keeps the
// user's files safe.
FolderRecord ReadRecord(const std::wstring& folder) {
  const std::wstring path = folder + L"\\" + kRecordName;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only these two errors mean that there is no record; after another, such as denied access,
    // something may be there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return {RecordState::kForeign, {}};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {RecordState::kForeign, {}};
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {RecordState::kForeign, {}};
  std::string text;
  char block[4096];
  DWORD got = 0;
  // A failed read ends the loop like the end of the file; the seal then has to tell a cut text
  // from a whole one.
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0 &&
         text.size() <= kMaxRecordBytes) {
    text.append(block, got);
  }
  CloseHandle(file);
  auto entries = ParseRecord(text);
  if (!entries) return {RecordState::kForeign, {}};
  return {RecordState::kOurs, std::move(*entries)};
}

bool WriteRecord(const std::wstring& folder, const std::vector<RecordEntry>& entries) {
  const std::wstring path = folder + L"\\" + kRecordName;
  const std::string text = FormatRecord(entries);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  // CloseHandle stands first so that the handle is closed even when writing failed.
  return CloseHandle(file) && ok;
}

std::optional<std::string> RecordedHash(const FolderRecord& record, const std::wstring& name) {
  if (record.state != RecordState::kOurs) return std::nullopt;
  for (const RecordEntry& entry : record.entries) {
    if (SameName(entry.name, name)) return entry.sha256;
  }
  return std::nullopt;
}

}  // namespace tobrisk::setup
