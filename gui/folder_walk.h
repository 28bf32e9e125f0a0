// Folders brought to the window stand for the JPEG pictures in them and in
// their subfolders: the paths given become the list of files a run goes
// through.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gui/folder_listing.h"

namespace tobrisk {

// A folder given that holds no picture, and where in the run it was given.
struct FolderWithoutPictures {
  // The number of files of the run that come before it.
  std::size_t before = 0;
  std::string path;
  bool operator==(const FolderWithoutPictures&) const = default;
};

struct ExpandedPaths {
  // Each path given that is not a folder, as given, and in place of each
  // folder its pictures: within a folder first its pictures, then its
  // subfolders, each in NameBefore order.
  std::vector<std::string> files;
  std::vector<FolderWithoutPictures> without_pictures;
};

// Walks every folder among `paths`. Links to folders inside them are not
// followed, so the walk ends on every tree. A folder that cannot be
// listed is the open error, with the system's reason, and nothing is
// returned.
ExpandedPaths ExpandFolders(const std::vector<std::string>& paths, FolderListing& listing);

// "FAILED: Folder <path> holds no JPEG pictures!"
std::string NoPicturesLine(const std::string& path);

}  // namespace tobrisk
