/*
 * Changes the Path value by reading, editing and writing it under a single open key. ChangePath
 * runs that sequence, and the two public functions supply the edit as a function from the old text
 * to a new one, or to nothing when there is nothing to do. Text and tail are kept apart so that
 * only the text is edited and the bytes behind it go back as they came.
 */
#include "machine_path.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "path_entries.h"

namespace tobrisk::setup {
namespace {

constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kValueName[] = L"Path";

// The value as stored: its type, its text up to the first NUL, and the
// bytes from that NUL on.
struct StoredPath {
  // These defaults stand for a value that does not exist yet: empty text and one two-byte NUL.
  DWORD type = REG_EXPAND_SZ;
  std::wstring text;
  std::vector<BYTE> tail = {0, 0};
};

std::optional<StoredPath> Read(HKEY key) {
  StoredPath stored;
  DWORD size = 0;
  LONG status = RegQueryValueExW(key, kValueName, nullptr, &stored.type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) {
    stored.type = REG_EXPAND_SZ;
    return stored;
  }
  std::vector<BYTE> bytes;
  // The value can grow between the two queries; ERROR_MORE_DATA then brings the new size and the
  // loop tries again.
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    bytes.resize(size);
    status = RegQueryValueExW(key, kValueName, nullptr, &stored.type, bytes.data(), &size);
    if (status == ERROR_SUCCESS) break;
  }
  if (status != ERROR_SUCCESS) return std::nullopt;
  if (stored.type != REG_SZ && stored.type != REG_EXPAND_SZ) return std::nullopt;
  bytes.resize(size);
  std::size_t chars = 0;
  // The bytes 43 00 3A 00 00 00 give two characters, C:, and a tail of two zero bytes; an odd last
  // byte falls into the tail.
  while (2 * chars + 1 < bytes.size() && (bytes[2 * chars] != 0 || bytes[2 * chars + 1] != 0)) {
    ++chars;
  }
  stored.text.resize(chars);
  for (std::size_t i = 0; i < chars; ++i) {
    stored.text[i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  stored.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(2 * chars), bytes.end());
  return stored;
}

bool Write(HKEY key, const StoredPath& stored) {
  std::vector<BYTE> bytes;
  for (wchar_t c : stored.text) {
    bytes.push_back(static_cast<BYTE>(c & 0xff));
    bytes.push_back(static_cast<BYTE>((c >> 8) & 0xff));
  }
  bytes.insert(bytes.end(), stored.tail.begin(), stored.tail.end());
  if (RegSetValueExW(key, kValueName, 0, stored.type, bytes.data(),
                     static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS) {
    return false;
  }
  // Programs started from now on by Explorer get the new PATH.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  return true;
}

template <typename Change>
PathChange ChangePath(Change change) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    &key) != ERROR_SUCCESS) {
    return PathChange::kFailed;
  }
  // Stays kFailed when Read gives nothing, so a value of another type is reported and not
  // overwritten.
  PathChange result = PathChange::kFailed;
  if (auto stored = Read(key)) {
    if (auto text = change(stored->text)) {
      stored->text = *text;
      result = Write(key, *stored) ? PathChange::kChanged : PathChange::kFailed;
    } else {
      result = PathChange::kUnchanged;
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace

PathChange AddToMachinePath(const std::wstring& folder) {
  return ChangePath([&](const std::wstring& path) -> std::optional<std::wstring> {
    // Answering nothing here skips the write and the broadcast as well.
    if (HasEntry(path, folder)) return std::nullopt;
    return WithEntry(path, folder);
  });
}

PathChange RemoveFromMachinePath(const std::wstring& folder) {
  return ChangePath([&](const std::wstring& path) { return WithoutEntry(path, folder); });
}

}  // namespace tobrisk::setup
