// The POSIX folder listing, over the two system calls it asks about a
// folder's entries. Tests hand it others, to make the system answer as it
// does only by chance: an entry gone between the listing and the look at
// it, a listing that fails part way.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "gui/folder_listing.h"

namespace tobrisk {

struct PosixDirectoryCalls {
  dirent* (*read_entry)(DIR* dir) = readdir;
  int (*stat_at)(int dir_fd, const char* name, struct stat* info, int flags) = fstatat;
};

// A listing that makes `calls`; PlatformFolderListing makes the system's.
std::unique_ptr<FolderListing> MakePosixFolderListing(const PosixDirectoryCalls& calls);

}  // namespace tobrisk
