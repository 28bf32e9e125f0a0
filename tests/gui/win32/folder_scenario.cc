/*
 * Builds a small tree of pictures and decoys on disk, then compares the window's whole log with
 * lines computed from the returned picture list. MakeLibrary must come first, since the other
 * checks rely on its files. The command line's run must precede the drop, because the drop expects
 * recordings already saved. The drop checks share `expected`, which grows with the log as each one
 * adds its lines.
 */
#include "tests/gui/win32/folder_scenario.h"

#include <windows.h>

#include "tests/gui/win32/gui_checks.h"
#include "tests/gui/win32/pictures.h"
#include "tests/gui/win32/script_requests.h"
#include "tests/support/files.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::WriteFile;

Library MakeLibrary(const std::string& dir) {
  const std::string lib = dir + "\\my lib";
  // Parents come before children, since CreateDirectoryA makes one level only. Its result is
  // ignored, so a folder that is already there does no harm.
  for (const char* folder : {"my lib", "my lib\\2019", "my lib\\2019\\trip", "far", "empty"}) {
    CreateDirectoryA((dir + "\\" + folder).c_str(), nullptr);
  }
  for (const char* name : {"my lib\\IMG_10.jpg", "my lib\\img_9.JPG", "my lib\\2019\\beach.jpg",
                           "my lib\\2019\\trip\\sea.jpg", "far\\far.jpg"}) {
    WriteFile(dir + "\\" + name, Photo());
  }
  WriteFile(lib + "\\memo.wav", MakeWave(8000, 1, 8, 100));
  // The chunk starts after six bytes of text, so a search of this file's content would find it.
  WriteFile(lib + "\\notes.txt", "notes " + MakeWave(8000, 1, 8, 100));
  WriteFile(dir + "\\empty\\memo.wav", MakeWave(8000, 1, 8, 100));
  // The run's order, not the order of writing: 9 before 10 whatever the case, and a folder's own
  // pictures before its subfolders'.
  return {lib,
          {lib + "\\img_9.JPG", lib + "\\IMG_10.jpg", lib + "\\2019\\beach.jpg",
           lib + "\\2019\\trip\\sea.jpg"}};
}

void CheckOnlyPicturesExtracted(const std::string& dir) {
  for (const char* name :
       {"my lib\\memo_1.wav", "my lib\\notes_1.wav", "far\\far_1.wav", "empty\\memo_1.wav"}) {
    Check(!Exists(dir + "\\" + name), std::string("not extracted: ") + name);
  }
}

bool CheckFolderOnCommandLine(const std::string& program, const std::string& dir,
                              const Library& library) {
  // Without the link, the later check that far.jpg was left alone would prove nothing.
  Check(Exists(library.folder + "\\2019\\far link\\far.jpg"), "the script linked a folder outside");
  Gui folder_gui;
  if (!Start(program, dir, " \"" + library.folder + "\"", &folder_gui)) return false;
  std::vector<std::string> from_folder;
  for (std::size_t i = 0; i < library.pictures.size(); ++i) {
    Append(&from_folder, PictureLines(library.pictures[i], static_cast<int>(i + 1), 4, 1));
  }
  Check(WaitFor([&] { return WindowText(folder_gui.memo) == Lines(from_folder); }),
        "a folder on the command line runs its pictures:\n" + WindowText(folder_gui.memo));
  CheckEqual(PanelText(folder_gui, 1), "DONE [100%]", "panel 1 after the folder's pictures");
  CheckOnlyPicturesExtracted(dir);
  CloseAndCheckExit(folder_gui);
  return true;
}

void CheckDroppedFileAndFolder(const Gui& gui, const std::string& drops, const std::string& dir,
                               const Library& library, std::vector<std::string>* expected) {
  CheckEqual(Drop(gui, drops, {"d4.jpg", "my lib"}), "dropped", "the drag of a file and a folder");
  Append(expected, PhotoLines(dir + "\\d4.jpg", 1, 5, "d4.jpg"));
  // The dropped file is 1 of 5, so the library's pictures start at 2: beach.jpg, at i = 2, is 4 of
  // 5.
  for (std::size_t i = 0; i < library.pictures.size(); ++i) {
    Append(expected, SavedPictureLines(library.pictures[i], static_cast<int>(i + 2), 5, 1));
  }
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(*expected); }),
        "a dropped folder runs as its pictures:\n" + WindowText(gui.memo));
  CheckOnlyPicturesExtracted(dir);
}

void CheckDroppedEmptyFolder(const Gui& gui, const std::string& drops, const std::string& dir,
                             std::vector<std::string>* expected) {
  CheckEqual(Drop(gui, drops, {"empty"}), "dropped", "the drag of a folder without pictures");
  expected->push_back("FAILED: Folder " + dir + "\\empty holds no JPEG pictures!");
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(*expected); }),
        "a folder without pictures gets its line:\n" + WindowText(gui.memo));
  // This text is left from an earlier run, so one must have ended before this drop.
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after a folder without pictures");
}

}  // namespace tobrisk::gui_driver
