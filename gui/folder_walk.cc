#include "gui/folder_walk.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "gui/name_order.h"

namespace tobrisk {
namespace {

// "Cannot open folder "<full path>". <system text>"
[[noreturn]] void RaiseFolderOpenError(FolderListing& listing, const std::string& folder,
                                       const IoStatus& status) {
  Raise<EFOpenError>("Cannot open folder \"" + listing.FullPath(folder) + "\". " +
                     TrimSystemText(status.text()));
}

// Whether `a` comes before `b`: by the names the user sees, then, where
// those are equal (two names that the code page shows alike), by the
// names that open them, so that every run has the same order.
bool EntryBefore(const FolderEntry& a, const FolderEntry& b) {
  if (NameBefore(a.ShownName(), b.ShownName())) return true;
  if (NameBefore(b.ShownName(), a.ShownName())) return false;
  return NameBefore(a.name, b.name);
}

// Appends the pictures of the tree under `top` to `files`. Depth first
// with a stack of its own, so that a deep tree needs no deep recursion:
// a folder's pictures, then each subfolder's tree in turn. A picture is
// known by the name the user sees: a short name may end otherwise
// ("photo.jpeg" shortens to "PHOTO~1.JPE").
void AddPicturesOfTree(const std::string& top, FolderListing& listing,
                       std::vector<std::string>* files) {
  std::vector<std::string> waiting{top};
  std::vector<FolderEntry> entries, pictures, folders;
  while (!waiting.empty()) {
    const std::string folder = std::move(waiting.back());
    waiting.pop_back();
    if (const IoStatus listed = listing.List(folder, &entries); !listed.ok()) {
      RaiseFolderOpenError(listing, folder, listed);
    }
    pictures.clear();
    folders.clear();
    for (FolderEntry& entry : entries) {
      if (entry.kind == EntryKind::kFile && IsPictureName(entry.ShownName())) {
        pictures.push_back(std::move(entry));
      } else if (entry.kind == EntryKind::kFolder) {
        folders.push_back(std::move(entry));
      }
    }
    std::sort(pictures.begin(), pictures.end(), EntryBefore);
    std::sort(folders.begin(), folders.end(), EntryBefore);
    for (const FolderEntry& picture : pictures) {
      files->push_back(listing.Join(folder, picture.name));
    }
    // The first subfolder is taken next: last on the stack.
    for (auto sub = folders.rbegin(); sub != folders.rend(); ++sub) {
      waiting.push_back(listing.Join(folder, sub->name));
    }
  }
}

}  // namespace

ExpandedPaths ExpandFolders(const std::vector<std::string>& paths, FolderListing& listing) {
  ExpandedPaths expanded;
  for (const std::string& path : paths) {
    if (!listing.IsFolder(path)) {
      expanded.files.push_back(path);
      continue;
    }
    const std::size_t before = expanded.files.size();
    AddPicturesOfTree(path, listing, &expanded.files);
    if (expanded.files.size() == before) expanded.without_pictures.push_back({before, path});
  }
  return expanded;
}

std::string NoPicturesLine(const std::string& path) {
  return "FAILED: Folder " + path + " holds no JPEG pictures!";
}

}  // namespace tobrisk
