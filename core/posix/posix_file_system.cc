// File services on POSIX systems.
//
// Sharing modes do not exist here, so open-file-description locks stand in
// for them: an input holds a read lock on the whole file while it is open
// (a process holding a write lock makes the open fail), and an output holds
// a write lock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/file_system.h"
#include "core/posix/write_all.h"

namespace tobrisk {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Locks the whole file with an open-file-description lock of the given type
// without waiting. Returns 0 or an errno value.
int LockWholeFile(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno;
}

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { close(fd_); }

  std::int64_t Length() override {
    struct stat info;
    if (fstat(fd_, &info) != 0) return -1;
    return info.st_size;
  }

  std::int64_t ReadAt(std::int64_t offset, void* buffer,
                      std::size_t count) override {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, bytes + done, count - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
  }

 private:
  int fd_;
};

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
  }

  bool Write(const void* data, std::size_t count) override {
    return WriteAll(fd_, static_cast<const char*>(data), count) == 0;
  }

  bool Close() override {
    // Linux releases the descriptor whatever close() answers, EINTR
    // included, so it is never closed a second time.
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// Why a file of this type is not scanned. A FIFO, socket or device has no
// length to scan and may never end, and opening a device can act on it (a
// tape rewinds when it is closed), so none of them is even opened.
std::string NotScannedText(mode_t mode) {
  return S_ISDIR(mode) ? ErrnoText(EISDIR) : "Not a regular file";
}

class PosixFileSystem final : public FileSystem {
 public:
  Existence TestExistence(const std::string& path) override {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      return S_ISDIR(info.st_mode) ? Existence::kMissing : Existence::kFile;
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Existence::kMissing;
    // The path could not be followed to the end (a loop of links, a link
    // into a folder without search permission, a file too large to
    // describe, an I/O error). If the entry itself can be seen, something
    // is there.
    if (lstat(path.c_str(), &info) == 0) {
      return S_ISDIR(info.st_mode) ? Existence::kMissing : Existence::kFile;
    }
    return Existence::kUnknown;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            std::string* error_text) override {
    struct stat named;
    if (stat(path.c_str(), &named) != 0) {
      *error_text = ErrnoText(errno);
      return nullptr;
    }
    if (!S_ISREG(named.st_mode)) {
      *error_text = NotScannedText(named.st_mode);
      return nullptr;
    }
    // Should the name be replaced by a FIFO right now, O_NONBLOCK keeps the
    // open from waiting for a writer, and O_NOCTTY keeps a terminal from
    // becoming this process's own.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      *error_text = ErrnoText(errno);
      return nullptr;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0) {
      *error_text = ErrnoText(errno);
      close(fd);
      return nullptr;
    }
    // What was opened must be the regular file looked at above, not
    // whatever took its name in between.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
      *error_text = NotScannedText(opened.st_mode);
      close(fd);
      return nullptr;
    }
    // Only a writer's lock keeps the input out. A filesystem that has no
    // locks at all (ENOLCK, EINVAL and the like, as some network and FUSE
    // filesystems answer) is no reason to refuse a file that is only read.
    if (const int error = LockWholeFile(fd, F_RDLCK);
        error == EAGAIN || error == EACCES) {
      *error_text = "The file is locked by another process";
      close(fd);
      return nullptr;
    }
    // The scan reads front to back: ask for early, large read-ahead. Only
    // advice, so a refusal changes nothing.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& path,
                                        std::string* error_text) override {
    const int fd = open(path.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        0666);
    if (fd < 0) {
      *error_text = ErrnoText(errno);
      return nullptr;
    }
    // A new file of our own: nobody else can hold a lock on it yet, so this
    // only fails where the filesystem has no locks, which is no reason to
    // refuse the output.
    LockWholeFile(fd, F_WRLCK);
    return std::make_unique<PosixOutputFile>(fd);
  }

  std::string FullPath(const std::string& path) override {
    if (!path.empty() && path.front() == '/') return path;
    std::string directory;
    std::size_t capacity = 256;
    for (;;) {
      directory.resize(capacity);
      if (getcwd(directory.data(), capacity) != nullptr) break;
      if (errno != ERANGE) return path;
      capacity *= 2;
    }
    directory.resize(std::strlen(directory.c_str()));
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + path;
  }
};

}  // namespace

FileSystem& PlatformFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace tobrisk
