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
  PathChange result = PathChange::kFailed;
  if (auto stored = Read(key)) {
    if (auto text = change(stored->text, stored->type)) {
      stored->text = *text;
      result = Write(key, *stored) ? PathChange::kChanged : PathChange::kFailed;
    } else {
      result = PathChange::kUnchanged;
    }
  }
  RegCloseKey(key);
  return result;
}

// A call of the system that fills a buffer of characters, and answers how
// many it wrote or, when the buffer is too small, how many it needs.
template <typename Call>
std::wstring Filled(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length + 1);
  }
  return {};
}

bool Native64BitWindows() {
  wchar_t value[2];
  return GetEnvironmentVariableW(L"ProgramW6432", value, 2) > 0;
}

// The folder an entry of the PATH leads to, as Windows searches it: the
// variables of a REG_EXPAND_SZ value expanded (those of the program
// folders as the system's native programs see them), then a full path
// with its short names made long where it exists.
std::wstring Resolved(const std::wstring& entry, DWORD type) {
  std::wstring text = entry;
  if (type == REG_EXPAND_SZ && text.find(L'%') != std::wstring::npos) {
    const std::wstring native = WithNativeProgramFolders(text, Native64BitWindows());
    std::wstring expanded = Filled([&](wchar_t* buffer, DWORD size) {
      // ExpandEnvironmentStringsW counts the NUL it writes.
      const DWORD length = ExpandEnvironmentStringsW(native.c_str(), buffer, size);
      return length == 0 ? 0 : length - 1 < size ? length - 1 : length;
    });
    if (expanded.empty()) return entry;
    text = expanded;
  }
  const bool full = text.size() >= 3 && text[1] == L':' && text[2] == L'\\';
  if (!full && !text.starts_with(L"\\\\")) return text;
  const std::wstring full_path = Filled([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(text.c_str(), size, buffer, nullptr);
  });
  if (full_path.empty()) return text;
  const std::wstring long_path = Filled([&](wchar_t* buffer, DWORD size) {
    return GetLongPathNameW(full_path.c_str(), buffer, size);
  });
  return long_path.empty() ? full_path : long_path;
}

}  // namespace

PathChange AddToMachinePath(const std::wstring& folder) {
  return ChangePath([&](const std::wstring& path, DWORD type) -> std::optional<std::wstring> {
    const auto resolve = [type](const std::wstring& entry) { return Resolved(entry, type); };
    if (HasEntry(path, folder, resolve)) return std::nullopt;
    return WithEntry(path, folder);
  });
}

PathChange RemoveFromMachinePath(const std::wstring& folder) {
  return ChangePath([&](const std::wstring& path, DWORD) { return WithoutEntry(path, folder); });
}

}  // namespace tobrisk::setup
