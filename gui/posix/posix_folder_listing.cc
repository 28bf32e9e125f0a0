// Folder listing on POSIX systems. Each entry is looked at with fstatat
// beside the folder's own descriptor, first without following a link: the
// entry types that readdir reports are not given by every filesystem.
#include "gui/posix/posix_folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/file_system.h"

namespace tobrisk {
namespace {

IoStatus ErrnoStatus(int error) { return IoStatus::Failure(error, std::strerror(error)); }

class Directory {
 public:
  explicit Directory(DIR* dir) : dir_(dir) {}
  ~Directory() {
    if (dir_ != nullptr) closedir(dir_);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

class PosixFolderListing final : public FolderListing {
 public:
  explicit PosixFolderListing(const PosixDirectoryCalls& calls) : calls_(calls) {}

  bool IsFolder(const std::string& path) override {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  IoStatus List(const std::string& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    const Directory dir(opendir(path.c_str()));
    if (dir.get() == nullptr) return ErrnoStatus(errno);
    const int fd = dirfd(dir.get());
    for (;;) {
      errno = 0;
      const dirent* entry = calls_.read_entry(dir.get());
      if (entry == nullptr) {
        if (errno != 0) return ErrnoStatus(errno);
        return IoStatus();
      }
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      struct stat info;
      if (calls_.stat_at(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // gone since it was listed
        return ErrnoStatus(errno);
      }
      EntryKind kind = EntryKind::kOther;
      if (S_ISDIR(info.st_mode)) {
        kind = EntryKind::kFolder;
      } else if (S_ISREG(info.st_mode)) {
        kind = EntryKind::kFile;
      } else if (S_ISLNK(info.st_mode)) {
        // A link counts for what it leads to, unless that is a folder.
        struct stat target;
        if (calls_.stat_at(fd, name, &target, 0) == 0 && S_ISREG(target.st_mode)) {
          kind = EntryKind::kFile;
        }
      }
      entries->push_back({name, kind});
    }
  }

  std::string Join(const std::string& folder, const std::string& name) override {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + '/' + name;
  }

  std::string FullPath(const std::string& path) override {
    return PlatformFileSystem().FullPath(path);
  }

 private:
  const PosixDirectoryCalls calls_;
};

}  // namespace

std::unique_ptr<FolderListing> MakePosixFolderListing(const PosixDirectoryCalls& calls) {
  return std::make_unique<PosixFolderListing>(calls);
}

FolderListing& PlatformFolderListing() {
  static PosixFolderListing listing{PosixDirectoryCalls()};
  return listing;
}

}  // namespace tobrisk
