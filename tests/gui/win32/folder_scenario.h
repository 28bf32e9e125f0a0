// The folders brought from outside: a library in three levels, given on
// the command line or dropped with a file, and a folder without pictures.
#pragma once

#include <string>
#include <vector>

#include "tests/gui/win32/window_probe.h"

namespace tobrisk::gui_driver {

struct Library {
  std::string folder;                 // <dir>\my lib
  std::vector<std::string> pictures;  // in the order that a run takes them
};

// The library beside a recording and a text file that holds a chunk, a
// folder `far` with a picture, and a folder `empty` that holds a recording
// only; the script has put a link to `far` into the library (Wine shows a
// Unix link as a folder with a reparse point).
Library MakeLibrary(const std::string& dir);

// Nothing was extracted from the files beside the pictures, nor through
// the link, nor from the folder without pictures.
void CheckOnlyPicturesExtracted(const std::string& dir);

// A folder on the command line, by its full path with a blank, as
// Explorer's Send To and its verbs give it: a window of its own runs the
// library's pictures. False when the program cannot be started.
bool CheckFolderOnCommandLine(const std::string& program, const std::string& dir,
                              const Library& library);

// A file and the library dropped together on the window, whose log reads
// `expected`: one selection, the library as its pictures, each recording
// found where the command line's run saved it. Adds the lines to
// `expected`.
void CheckDroppedFileAndFolder(const Gui& gui, const std::string& drops, const std::string& dir,
                               const Library& library, std::vector<std::string>* expected);

// A folder without pictures dropped: its line, and the status bar stays.
void CheckDroppedEmptyFolder(const Gui& gui, const std::string& drops, const std::string& dir,
                             std::vector<std::string>* expected);

}  // namespace tobrisk::gui_driver
