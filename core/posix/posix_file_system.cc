// File services on POSIX systems.
//
// Sharing modes do not exist here, so locks stand in for them, both kinds
// that writers take: an input holds an open-file-description read lock on
// the whole file and a shared BSD lock (flock) while it is open (a process
// holding a write lock or an exclusive BSD lock makes the open fail), and an
// output holds a write lock and an exclusive BSD lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "core/file_system.h"
#include "core/posix/view_fault_guard.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"

namespace tobrisk {
namespace {

IoStatus ErrnoStatus(int error) { return IoStatus::Failure(error, std::strerror(error)); }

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

constexpr std::int64_t kNoOffset = std::numeric_limits<std::int64_t>::max();

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(UniqueFd fd) : fd_(std::move(fd)) {}
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;
  ~PosixInputFile() override { Unmap(); }

  int descriptor() const { return fd_.get(); }

  IoStatus Length(std::int64_t* length) override {
    struct stat info;
    if (fstat(fd_.get(), &info) != 0) return ErrnoStatus(errno);
    *length = info.st_size;
    return IoStatus();
  }

  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    *got = 0;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t read = pread(fd_.get(), bytes + done, count - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (read < 0) {
        if (errno == EINTR) continue;
        return ErrnoStatus(errno);
      }
      if (read == 0) break;
      done += static_cast<std::size_t>(read);
    }
    *got = done;
    return IoStatus();
  }

  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    Unmap();
    if (count == 0 || !bus_handler_.Take()) return nullptr;
    if (!viewed_) {
      // The advice for reads front to back made each mapping of the file
      // cost more than the search over it (measured on Linux 6.18); views
      // do with the page faults' own read-ahead.
      posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_NORMAL);
      viewed_ = true;
    }
    void* view = mmap(nullptr, count, PROT_READ, MAP_SHARED, fd_.get(), static_cast<off_t>(offset));
    // No address space left, or a filesystem that cannot map: read instead.
    if (view == MAP_FAILED) return nullptr;
    view_ = static_cast<const std::uint8_t*>(view);
    view_length_ = count;
    return view_;
  }

  bool FindTagInView(const std::uint8_t* data, std::size_t count, std::size_t* found) override {
    return FindTagGuarded(view_, view_length_, data, count, found);
  }

  std::int64_t NextData(std::int64_t offset) override {
    const off_t data = lseek(fd_.get(), static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) return data;
    // ENXIO: only holes from there to the end. Anything else (a filesystem
    // or system without the question): no hole known.
    return errno == ENXIO ? kNoOffset : offset;
  }

  std::int64_t NextHole(std::int64_t offset) override {
    const off_t hole = lseek(fd_.get(), static_cast<off_t>(offset), SEEK_HOLE);
    return hole > offset ? hole : kNoOffset;
  }

 private:
  void Unmap() {
    if (view_ != nullptr) munmap(const_cast<std::uint8_t*>(view_), view_length_);
    view_ = nullptr;
    view_length_ = 0;
  }

  UniqueFd fd_;
  // Before the first view, and so while the file is not mapped, no handler
  // of this input is installed.
  BusHandlerHold bus_handler_;
  const std::uint8_t* view_ = nullptr;
  std::size_t view_length_ = 0;
  bool viewed_ = false;
};

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(UniqueFd fd) : fd_(std::move(fd)) {}

  IoStatus Write(const void* data, std::size_t count) override {
    const int error = WriteAll(fd_.get(), static_cast<const char*>(data), count);
    return error == 0 ? IoStatus() : ErrnoStatus(error);
  }

  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    *copied = 0;
    auto* source = dynamic_cast<PosixInputFile*>(&input.Innermost());
    if (source == nullptr) return KernelCopy::kNotSupported;
    std::size_t done = 0;
    while (done < count) {
      auto from = static_cast<off_t>(offset) + static_cast<off_t>(done);
      const ssize_t put =
          copy_file_range(source->descriptor(), &from, fd_.get(), nullptr, count - done, 0);
      if (put < 0) {
        const int error = errno;
        if (error == EINTR) continue;
        *copied = done;
        // The system, the filesystems or this pair of files do not copy.
        if (error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
          return KernelCopy::kNotSupported;
        }
        *status = ErrnoStatus(error);
        return KernelCopy::kFailed;
      }
      if (put == 0) {
        // The end of the input, unless the filesystem copies nothing where
        // it could read (some special filesystems do): that is the read
        // and write's to tell.
        char probe = 0;
        if (pread(source->descriptor(), &probe, 1, from) != 0) {
          *copied = done;
          return KernelCopy::kNotSupported;
        }
        break;
      }
      done += static_cast<std::size_t>(put);
    }
    *copied = done;
    return KernelCopy::kCopied;
  }

  IoStatus Close() override {
    const int error = fd_.Close();
    return error == 0 ? IoStatus() : ErrnoStatus(error);
  }

 private:
  UniqueFd fd_;
};

// Why a file of this type is not scanned. A FIFO, socket or device has no
// length to scan and may never end, and opening a device can act on it (a
// tape rewinds when it is closed), so none of them is even opened.
IoStatus NotScanned(mode_t mode) {
  return S_ISDIR(mode) ? ErrnoStatus(EISDIR) : IoStatus::Failure(EOPNOTSUPP, "Not a regular file");
}

enum class Links { kFollow, kRefuse };

// Opens the regular file under `path` for reading into `fd`; anything else
// is refused before it is opened, and so is a link where `links` says so.
IoStatus OpenRegularFile(const std::string& path, Links links, UniqueFd* fd) {
  struct stat named;
  const int looked =
      links == Links::kFollow ? stat(path.c_str(), &named) : lstat(path.c_str(), &named);
  if (looked != 0) return ErrnoStatus(errno);
  if (!S_ISREG(named.st_mode)) return NotScanned(named.st_mode);
  // Should the name be replaced by a FIFO right now, O_NONBLOCK keeps the
  // open from waiting for a writer, and O_NOCTTY keeps a terminal from
  // becoming this process's own.
  const int no_follow = links == Links::kFollow ? 0 : O_NOFOLLOW;
  UniqueFd opened_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | no_follow));
  if (!opened_fd.valid()) return ErrnoStatus(errno);
  struct stat opened;
  if (fstat(opened_fd.get(), &opened) != 0) return ErrnoStatus(errno);
  // What was opened must be the regular file looked at above, not
  // whatever took its name in between.
  if (!S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return NotScanned(opened.st_mode);
  }
  *fd = std::move(opened_fd);
  return IoStatus();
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

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    UniqueFd fd;
    if (IoStatus opened = OpenRegularFile(path, Links::kFollow, &fd); !opened.ok()) {
      return opened;
    }
    // Only a writer's lock keeps the input out. A filesystem that has no
    // locks at all (ENOLCK, EINVAL and the like, as some network and FUSE
    // filesystems answer) is no reason to refuse a file that is only read.
    if (const int error = LockWholeFile(fd.get(), F_RDLCK); error == EAGAIN || error == EACCES) {
      return IoStatus::Failure(error, "The file is locked by another process");
    }
    // BSD locks (flock) do not meet record locks on Linux: a writer that
    // holds one is kept out only by one of the same kind. The same rule:
    // only a conflict refuses the input.
    if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      return IoStatus::Failure(EWOULDBLOCK, "The file is locked by another process");
    }
    // The scan reads front to back: ask for early, large read-ahead. Only
    // advice, so a refusal changes nothing.
    posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    *file = std::make_unique<PosixInputFile>(std::move(fd));
    return IoStatus();
  }

  IoStatus OpenForComparing(const std::string& path, std::unique_ptr<InputFile>* file) override {
    // Outputs are only ever created as regular files in place, so nothing
    // else under an output's name is one: a link is not followed.
    UniqueFd fd;
    if (IoStatus opened = OpenRegularFile(path, Links::kRefuse, &fd); !opened.ok()) {
      return opened;
    }
    *file = std::make_unique<PosixInputFile>(std::move(fd));
    return IoStatus();
  }

  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.valid()) {
      // With O_EXCL the name is taken by whatever entry is there: a file,
      // a folder, or a link, which is never followed, even one that leads
      // nowhere.
      const int error = errno;
      return error == EEXIST ? IoStatus::NameTaken(error, std::strerror(error))
                             : ErrnoStatus(error);
    }
    // A new file of our own: nobody else can hold a lock on it yet, so these
    // only fail where the filesystem has no locks of that kind (or, as on
    // NFS, makes BSD locks out of record locks, which then meet the one
    // taken just before), which is no reason to refuse the output.
    LockWholeFile(fd.get(), F_WRLCK);
    flock(fd.get(), LOCK_EX | LOCK_NB);
    *file = std::make_unique<PosixOutputFile>(std::move(fd));
    return IoStatus();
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
