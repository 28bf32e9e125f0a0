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
// than a plain folder has its name; empty when nothing is in the way. A
// file that is a link is in the way too: the installer would write
// through it to wherever it leads.
// `registered_here` says that the list of installed programs names this
// folder as Tobrisk's: an installation made before installations kept a
// record, whose files by these names are then taken as its own.
std::wstring FindFileInTheWay(const std::wstring& folder, bool registered_here);

// Records the shipped files and the uninstaller with their present bytes,
// and deletes the files of an earlier version that this one no longer
// brings (kRetiredNames) when they are unchanged; reports each on standard
// output.
bool RecordInstalledFiles(const std::wstring& folder);

// What the uninstaller's deletion of the installed files came to.
enum class Removal {
  // Every recorded file that was unchanged is gone, and the record.
  kDone,
  // No record of ours: nothing deleted.
  kNoRecord,
  // Some recorded files could not be deleted (a program of them runs, as
  // a rule): they stay recorded, with the uninstaller, so that the next
  // uninstall or install finishes the job.
  kFilesStay,
  // The folder bin or a recorded file is a link (a reparse point), which
  // could lead anywhere: nothing deleted.
  kLinkInTheWay,
};

// Deletes each recorded file whose bytes are still those recorded, then the
// record; reports each file on standard output. Folders are left to the
// uninstaller, which knows which of them the installation made.
Removal RemoveInstalledFiles(const std::wstring& folder);

// The names that the folder's record holds, the uninstaller's apart: after
// a removal that left files, those that stay.
std::wstring RecordedNames(const std::wstring& folder);

}  // namespace tobrisk::setup
