// File services on Windows, through the ANSI entry points so that paths
// stay in the system's ANSI code page byte for byte.
//
// An input is opened with read-only sharing: other processes may read it
// while it is open, and a file that another process holds open for writing
// cannot be opened at all. An output is created with CREATE_NEW and no
// sharing, so nothing that appeared under its name since the existence test
// is ever replaced, and nobody else can open it while it is written.
#include <windows.h>

#include <string>

#include "core/file_system.h"

namespace tobrisk {
namespace {

// The system's description of an error code, untrimmed; the core trims it.
std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) {
    return "System error " + std::to_string(code);
  }
  std::string result(text, length);
  LocalFree(text);
  return result;
}

bool HasWildcard(const std::string& path) {
  return path.find_first_of("*?") != std::string::npos;
}

// The first entry of the folder that matches `path`.
bool FindFirst(const std::string& path, WIN32_FIND_DATAA* found) {
  const HANDLE search = FindFirstFileA(path.c_str(), found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

Existence ExistenceOf(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Existence::kMissing
                                                      : Existence::kFile;
}

class Win32InputFile final : public InputFile {
 public:
  explicit Win32InputFile(HANDLE handle) : handle_(handle) {}
  ~Win32InputFile() override { CloseHandle(handle_); }

  std::int64_t Length() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return -1;
    return size.QuadPart;
  }

  std::int64_t ReadAt(std::int64_t offset, void* buffer,
                      std::size_t count) override {
    LARGE_INTEGER position;
    position.QuadPart = offset;
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) return -1;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      DWORD got = 0;
      if (!ReadFile(handle_, bytes + done, static_cast<DWORD>(count - done),
                    &got, nullptr)) {
        return -1;
      }
      if (got == 0) break;  // end of file
      done += got;
    }
    return static_cast<std::int64_t>(done);
  }

 private:
  HANDLE handle_;
};

class Win32OutputFile final : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
  ~Win32OutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  bool Close() override {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

  bool Write(const void* data, std::size_t count) override {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
      DWORD put = 0;
      if (!WriteFile(handle_, bytes, static_cast<DWORD>(count), &put, nullptr) ||
          put == 0) {
        return false;
      }
      bytes += put;
      count -= put;
    }
    return true;
  }

 private:
  HANDLE handle_;
};

class Win32FileSystem final : public FileSystem {
 public:
  Existence TestExistence(const std::string& path) override {
    if (HasWildcard(path)) {
      // A pattern: the first entry that matches decides.
      WIN32_FIND_DATAA found;
      if (!FindFirst(path, &found)) return Existence::kMissing;
      return ExistenceOf(found.dwFileAttributes);
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return ExistenceOf(attributes);
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_INVALID_NAME) {
      return Existence::kMissing;
    }
    // The attributes could not be had (access denied, a name too long).
    // If the folder's entry for the name can be read, something is there.
    WIN32_FIND_DATAA found;
    if (FindFirst(path, &found)) return ExistenceOf(found.dwFileAttributes);
    return Existence::kUnknown;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            std::string* error_text) override {
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *error_text = SystemErrorText(GetLastError());
      return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      // A device (CON, NUL, COM1, a named pipe) has no length to scan and
      // may never end.
      CloseHandle(handle);
      *error_text = "Not a disk file";
      return nullptr;
    }
    return std::make_unique<Win32InputFile>(handle);
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& path,
                                        std::string* error_text) override {
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *error_text = SystemErrorText(GetLastError());
      return nullptr;
    }
    return std::make_unique<Win32OutputFile>(handle);
  }

  std::string FullPath(const std::string& path) override {
    std::string full(MAX_PATH, '\0');
    for (;;) {
      const DWORD length = GetFullPathNameA(
          path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (length == 0) return path;
      if (length < full.size()) {
        full.resize(length);
        return full;
      }
      full.resize(length);  // the size needed, terminator included
    }
  }
};

}  // namespace

FileSystem& PlatformFileSystem() {
  static Win32FileSystem file_system;
  return file_system;
}

}  // namespace tobrisk
