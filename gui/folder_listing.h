// What the walk over a folder given to the window needs of the system: is
// a path a folder, what is in one, and how a name is joined to it. One
// implementation per platform (posix/, win32/), chosen by the build; the
// walk above it is the same everywhere.
//
// No operation throws: a failure comes back as an IoStatus with the
// system's code and text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/io_status.h"

namespace tobrisk {

enum class EntryKind {
  kFile,    // a regular file, or a link that leads to one
  kFolder,  // a folder itself, never a link to one
  kOther,   // anything else: a link to a folder, a link that leads
            // nowhere, a device, a pipe, a socket
};

struct FolderEntry {
  FolderEntry() = default;
  FolderEntry(std::string entry_name, EntryKind entry_kind, std::string entry_long_name = {})
      : name(std::move(entry_name)), kind(entry_kind), long_name(std::move(entry_long_name)) {}

  // The name that opens the entry, joined to its folder's path.
  std::string name;
  EntryKind kind = EntryKind::kOther;
  // The entry's own name where `name` is another one (on Windows, the
  // short name of an entry whose own name the ANSI code page cannot hold;
  // here each character it lacks is a "?"); empty otherwise.
  std::string long_name;
  bool operator==(const FolderEntry&) const = default;

  // The name the user knows the entry by.
  const std::string& ShownName() const { return long_name.empty() ? name : long_name; }
};

class FolderListing {
 public:
  virtual ~FolderListing() = default;

  // Whether `path`, as the user gave it, is a folder; a link to one given
  // by its own name counts, since the user named it.
  virtual bool IsFolder(const std::string& path) = 0;

  // Every entry of the folder `path` but "." and "..", in the system's
  // order. On failure `entries` holds nothing that counts.
  virtual IoStatus List(const std::string& path, std::vector<FolderEntry>* entries) = 0;

  // The path of `name` inside `folder`, with the system's separator unless
  // `folder` already ends in one.
  virtual std::string Join(const std::string& folder, const std::string& name) = 0;

  // The path resolved against the current directory, for messages.
  virtual std::string FullPath(const std::string& path) = 0;
};

// The listing of the platform this program was built for.
FolderListing& PlatformFolderListing();

}  // namespace tobrisk
