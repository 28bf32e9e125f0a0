// The decisions of the Win32 folder listing, apart from the calls that
// bring their inputs (find data, error codes, the code page's step), so
// that each can be checked against the answers real Windows gives, which
// Wine does not always give.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "core/io_status.h"
#include "gui/folder_listing.h"
#include "platform/character_step.h"

namespace tobrisk {

// Whether `tag` is the reparse tag of a cloud file's placeholder (OneDrive
// and other sync engines: IO_REPARSE_TAG_CLOUD with any of its flag bits).
bool IsCloudTag(DWORD tag);

// What the entry `found` is. A folder's entry with a reparse point is a
// symbolic link, a junction or a mount point, all of them links to
// folders, unless it is a cloud placeholder. (Wine marks a Unix link to a
// folder so, though without a tag.) A device is never a file; a file's
// symbolic link is what it leads to, which `leads_to_file` is asked only
// then.
EntryKind KindOfEntry(const WIN32_FIND_DATAW& found, const std::function<bool()>& leads_to_file);

// The listing's outcome when the search for a folder's first entry failed
// with `error`: a drive's root folder has no "." entry, so an empty one
// has no entry at all, which is no failure.
IoStatus StatusOfFailedFirstSearch(DWORD error);

// `name` inside `folder`: a folder ending in "\", "/" or a drive's ":"
// takes it as it is, any other gets a "\" between. The end of `folder` is
// found by the characters that `step` steps over, since in a double-byte
// code page the second byte of a character may have the value of "\".
std::string JoinInFolder(const std::string& folder, const std::string& name, CharacterStep step);

}  // namespace tobrisk
