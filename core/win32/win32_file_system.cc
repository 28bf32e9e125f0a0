// File services on Windows, through the ANSI entry points so that paths
// stay in the system's ANSI code page byte for byte.
//
// An input is opened with read-only sharing: other processes may read it
// while it is open, and a file that another process holds open for writing
// cannot be opened at all. An output is created with CREATE_NEW and no
// sharing, so nothing that appeared under its name since the existence test
// is ever replaced, and nobody else can open it while it is written.
#include <windows.h>

#include <limits>
#include <string>
#include <utility>

#include "core/file_system.h"
#include "core/win32/win32_create_error.h"
#include "core/win32/win32_existence.h"
#include "core/win32/win32_system_status.h"
#include "platform/win32/find_first_entry.h"
#include "platform/win32/unique_handle.h"

namespace tobrisk {
namespace {

IoStatus LastErrorStatus() { return SystemStatus(GetLastError()); }

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

Existence ExistenceOf(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Existence::kMissing : Existence::kFile;
}

class Win32InputFile final : public InputFile {
 public:
  explicit Win32InputFile(UniqueHandle handle) : handle_(std::move(handle)) {}

  IoStatus Length(std::int64_t* length) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.get(), &size)) return LastErrorStatus();
    *length = size.QuadPart;
    return IoStatus();
  }

  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    *got = 0;
    LARGE_INTEGER position;
    position.QuadPart = offset;
    if (!SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN)) {
      return LastErrorStatus();
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      DWORD read = 0;
      if (!ReadFile(handle_.get(), bytes + done, static_cast<DWORD>(count - done), &read,
                    nullptr)) {
        return LastErrorStatus();
      }
      if (read == 0) break;  // end of file
      done += read;
    }
    *got = done;
    return IoStatus();
  }

  // A view could not be guarded here (the i686 compiler has no structured
  // exception handling to catch the fault of a file cut under it): the
  // scan reads.
  const std::uint8_t* View(std::int64_t /*offset*/, std::size_t /*count*/) override {
    return nullptr;
  }
  bool FindTagInView(const std::uint8_t* /*data*/, std::size_t /*count*/,
                     std::size_t* /*found*/) override {
    return false;
  }

  // No hole is known: every byte is looked at.
  std::int64_t NextData(std::int64_t offset) override { return offset; }
  std::int64_t NextHole(std::int64_t /*offset*/) override {
    return std::numeric_limits<std::int64_t>::max();
  }

 private:
  UniqueHandle handle_;
};

class Win32OutputFile final : public OutputFile {
 public:
  explicit Win32OutputFile(UniqueHandle handle) : handle_(std::move(handle)) {}

  IoStatus Close() override {
    const DWORD error = handle_.Close();
    return error == 0 ? IoStatus() : SystemStatus(error);
  }

  // Chunks are read and written.
  KernelCopy CopyFrom(InputFile& /*input*/, std::int64_t /*offset*/, std::size_t /*count*/,
                      std::size_t* copied, IoStatus* /*status*/) override {
    *copied = 0;
    return KernelCopy::kNotSupported;
  }

  IoStatus Write(const void* data, std::size_t count) override {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
      DWORD put = 0;
      if (!WriteFile(handle_.get(), bytes, static_cast<DWORD>(count), &put, nullptr)) {
        return LastErrorStatus();
      }
      // A disk file that takes nothing more is full.
      if (put == 0) return SystemStatus(ERROR_DISK_FULL);
      bytes += put;
      count -= put;
    }
    return IoStatus();
  }

 private:
  UniqueHandle handle_;
};

class Win32FileSystem final : public FileSystem {
 public:
  Existence TestExistence(const std::string& path) override {
    if (HasWildcard(path)) {
      // A pattern: the first entry that matches decides.
      WIN32_FIND_DATAA found;
      if (!FindFirstEntry(path.c_str(), &found)) return Existence::kMissing;
      return ExistenceOf(found.dwFileAttributes);
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return ExistenceOf(attributes);
    if (ExistenceAfterAttributeError(GetLastError()) == Existence::kMissing) {
      return Existence::kMissing;
    }
    // The attributes could not be had (access denied, a name too long).
    // If the folder's entry for the name can be read, something is there.
    WIN32_FIND_DATAA found;
    if (FindFirstEntry(path.c_str(), &found)) return ExistenceOf(found.dwFileAttributes);
    return Existence::kUnknown;
  }

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return LastErrorStatus();
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
      // A device (CON, NUL, COM1, a named pipe) has no length to scan and
      // may never end.
      return IoStatus::Failure(ERROR_NOT_SUPPORTED, "Not a disk file");
    }
    *file = std::make_unique<Win32InputFile>(std::move(handle));
    return IoStatus();
  }

  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      const DWORD error = GetLastError();
      if (NameTakenAtCreation(error, AttributesForCreateError(error, path.c_str()))) {
        return IoStatus::NameTaken(static_cast<int>(error), SystemErrorText(error));
      }
      return SystemStatus(error);
    }
    *file = std::make_unique<Win32OutputFile>(std::move(handle));
    return IoStatus();
  }

  std::string FullPath(const std::string& path) override {
    std::string full(MAX_PATH, '\0');
    for (;;) {
      const DWORD length =
          GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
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
