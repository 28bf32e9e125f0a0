// What the installer and the uninstaller do with the installation folder's
// files: find a file of someone else's in the way before anything is
// written, record what was written, and delete only what is unchanged.
// Every name comes from shipped_files.h; the folder's record only narrows
// them down.
#pragma once

#include <string>

namespace tobrisk::setup {

// Whether the files unpacked under `payload` are exactly those that the
// helper was built to know (shipped_files.h): a build that installs other
// files must not install them unrecorded.
bool PayloadIsShipped(const std::wstring& payload);

// The first of the shipped files, the uninstaller or the record that the
// folder holds and that is not a file of an earlier installation with the
// bytes it recorded, or the console program's folder when something other
// than a plain folder has its name; empty when nothing is in the way.
// `registered_here` says that the list of installed programs names this
// folder as Tobrisk's: an installation made before installations kept a
// record, whose files by these names are then taken as its own.
std::wstring FindFileInTheWay(const std::wstring& folder, bool registered_here);

// Records the shipped files and the uninstaller with their present bytes,
// and deletes the files of an earlier version that this one no longer
// brings (kRetiredNames) when they are unchanged; reports each on standard
// output.
bool RecordInstalledFiles(const std::wstring& folder);

// Deletes each recorded file whose bytes are still those recorded, then the
// record; reports each file on standard output. Folders are left to the
// uninstaller, which knows which of them the installation made. Returns
// the number of recorded files that stay, or -1 without a record of ours.
int RemoveInstalledFiles(const std::wstring& folder);

}  // namespace tobrisk::setup
