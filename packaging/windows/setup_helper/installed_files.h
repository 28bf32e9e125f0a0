// What the installer and the uninstaller do with the installation folder's
// files: find a file of someone else's in the way before anything is
// written, record what was written, and delete only what is unchanged.
#pragma once

#include <string>
#include <vector>

namespace tobrisk::setup {

// The names, relative to `payload`, of the files under it: what the
// installer writes into the installation folder besides the uninstaller.
std::vector<std::wstring> PayloadNames(const std::wstring& payload);

// The first of `names`, the uninstaller or the record that the folder
// holds and that is not a file of an earlier installation with the bytes
// it recorded; empty when nothing is in the way. `registered_here` says
// that the list of installed programs names this folder as Tobrisk's: an
// installation made before installations kept a record, whose files by
// these names are then taken as its own.
std::wstring FindFileInTheWay(const std::wstring& folder, const std::vector<std::wstring>& names,
                              bool registered_here);

// Records `names` and the uninstaller with their present bytes, and keeps
// from an earlier record the files this installation does not bring that
// are still unchanged, so that the uninstaller takes them too.
bool RecordInstalledFiles(const std::wstring& folder, const std::vector<std::wstring>& names);

// Deletes each recorded file whose bytes are still those recorded, then the
// record and the folders that this leaves empty; reports each file on
// standard output. Returns the number of recorded files that stay, or -1
// without a record.
int RemoveInstalledFiles(const std::wstring& folder);

}  // namespace tobrisk::setup
