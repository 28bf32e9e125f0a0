// Files brought from outside, each way run as a selection in File > Open:
// paths on the command line (COM's words among them) and files dropped
// onto the window; the folders among them are in folder_scenario.cc, and
// a library that goes on past its damaged pictures in library_scenario.cc.
#include <windows.h>

#include <string>
#include <vector>

#include "gui/win32/resource_ids.h"
#include "tests/gui/win32/folder_scenario.h"
#include "tests/gui/win32/gui_checks.h"
#include "tests/gui/win32/library_scenario.h"
#include "tests/gui/win32/pictures.h"
#include "tests/gui/win32/scenarios.h"
#include "tests/gui/win32/script_requests.h"
#include "tests/gui/win32/user_input.h"
#include "tests/gui/win32/window_probe.h"
#include "tests/support/files.h"

namespace tobrisk::gui_driver {

namespace {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::WriteFile;

// The pictures given on the command line and dropped, and big.jpg.
void MakePictures(const std::string& dir) {
  CreateDirectoryA((dir + "\\sub dir").c_str(), nullptr);
  for (const char* name :
       {"cl.jpg", "sub dir\\cl two.jpg", "d1.jpg", "d2.jpg", "d3.jpg", "d4.jpg", "d5.jpg"}) {
    WriteFile(dir + "\\" + name, Photo());
  }
  WriteFile(dir + "\\big.jpg", BigPicture());
}

// Relative paths, taken as given; quoting as the console program's: a
// pair of double quotes standing alone is dropped. The window stays open
// for the drops; `expected` is its log.
bool CheckCommandLine(const std::string& program, const std::string& dir, Gui* gui,
                      std::vector<std::string>* expected) {
  if (!Start(program, dir, " cl.jpg \"sub dir\\cl two.jpg\" \"\" nothere.jpg", gui)) return false;
  *expected = PhotoLines("cl.jpg", 1, 3, "cl.jpg");
  Append(expected, PhotoLines("sub dir\\cl two.jpg", 2, 3, "cl two.jpg"));
  expected->push_back("FAILED: File nothere.jpg does not exist!");
  Check(WaitFor([&] { return WindowText(gui->memo) == Lines(*expected); }),
        "the command line's files run as a selection:\n" + WindowText(gui->memo));
  CheckEqual(PanelText(*gui, 1), "DONE [100%]", "panel 1 after the command line's files");
  Check(Exists(dir + "\\cl_1.wav") && Exists(dir + "\\sub dir\\cl two_1.wav"),
        "the outputs beside the inputs given relative to the folder");
  return true;
}

// Two files dropped: run as a selection of two, in the order dropped.
void CheckDroppedFiles(const Gui& gui, const std::string& drops, const std::string& dir,
                       std::vector<std::string>* expected) {
  CheckEqual(Drop(gui, drops, {"d1.jpg", "d2.jpg"}), "dropped", "the drag of two files");
  Append(expected, PhotoLines(dir + "\\d1.jpg", 1, 2, "d1.jpg"));
  Append(expected, PhotoLines(dir + "\\d2.jpg", 2, 2, "d2.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(*expected); }),
        "two dropped files run as a selection:\n" + WindowText(gui.memo));
}

// A dropped name that the ANSI code page lacks a letter of (on code page
// 1252), beside its look-alike, which holds no recording: the picture is
// taken by its short name. The drag source, an X program, names the file
// in UTF-8.
void CheckDroppedLookAlike(const Gui& gui, const std::string& drops, const std::string& dir,
                           std::vector<std::string>* expected) {
  std::wstring chosen;
  std::string short_name;
  if (!MakeLookAlike(dir, "drop ", "a dropped name outside the code page", &chosen, &short_name)) {
    return;
  }
  CheckEqual(Drop(gui, drops, {"drop p\xC5\x82yta.jpg"}), "dropped",
             "the drag of a name outside the code page");
  Append(expected, PhotoLines(dir + "\\" + short_name, 1, 1, short_name));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(*expected); }),
        "the dropped picture is taken by its short name:\n" + WindowText(gui.memo));
  Check(!Exists(dir + "\\drop plyta_1.wav"), "the look-alike is never read");
}

void CheckDroppedFile(const Gui& gui, const std::string& drops, const std::string& dir,
                      std::vector<std::string>* expected) {
  CheckEqual(Drop(gui, drops, {"d3.jpg"}), "dropped", "the drag of one file");
  Append(expected, PhotoLines(dir + "\\d3.jpg", 1, 1, "d3.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(*expected); }),
        "one file dropped after them:\n" + WindowText(gui.memo));
}

// Starts a run of big.jpg held at its first progress report by the About
// box. The scan takes well under a second, so File > Open and About are
// chosen by their commands, About posted right after the dialog's OK, so
// that the first progress report of the run shows it. The dialog proposes
// the first file of the last drop. The About box, or null.
HWND StartRunHeldByAbout(const Gui& gui, const std::string& big) {
  PostMessageA(gui.form, WM_COMMAND, TOBRISK_ID_O1, 0);
  HWND dialog = WaitForDialog(gui.form);
  Check(dialog != nullptr, "File > Open shows the dialog");
  if (dialog != nullptr) {
    Sleep(300);
    const std::string proposed = WindowText(NameBox(dialog));
    Check(EndsWith(proposed, "d3.jpg"), "the dialog proposes the last drop's file: " + proposed);
    TypeAndAccept(dialog, big);
    PostMessageA(gui.form, WM_COMMAND, TOBRISK_ID_A1, 0);
    WaitFor([&] { return !IsWindow(dialog); }, 15000);
  }
  HWND about = WaitForDialog(gui.form);
  Check(about != nullptr, "About is shown during the run");
  Check(!BigRunEnded(WindowText(gui.memo)), "the run is held by the About box");
  return about;
}

// A file and a folder dropped during a run are ignored, and the run ends
// with its own file. The folder is `far`, whose picture no run has taken:
// the library's are saved already, so a run over them would leave no file.
void CheckDropsDuringRunIgnored(const Gui& gui, const std::string& drops, const std::string& dir,
                                std::vector<std::string>* expected) {
  const std::string big = dir + "\\big.jpg";
  HWND about = StartRunHeldByAbout(gui, big);
  CheckEqual(Drop(gui, drops, {"d5.jpg"}), "dropped", "the drag during the run");
  CheckEqual(Drop(gui, drops, {"far"}), "dropped", "the drag of a folder during the run");
  Sleep(500);
  if (about != nullptr) PostMessageA(about, WM_COMMAND, IDOK, 0);
  Append(expected, PhotoLines(big, 1, 1, "big.jpg"));
  Check(WaitFor([&] { return BigRunEnded(WindowText(gui.memo)); }, 60000),
        "the big file's run ends");
  Sleep(1000);
  CheckEqual(WindowText(gui.memo), Lines(*expected), "the drop during the run was ignored");
  Check(!Exists(dir + "\\d5_1.wav"), "the file dropped during the run was not processed");
  Check(!Exists(dir + "\\far\\far_1.wav"), "the folder dropped during the run was not processed");
}

// The words with which COM starts the drop target's server, typed by a
// user before a picture: files, as every argument is then.
void CheckComWordsAreFiles(const std::string& program, const std::string& dir) {
  WriteFile(dir + "\\words.jpg", Photo());
  Gui words;
  if (!Start(program, dir, " /TobriskDropTarget -Embedding words.jpg", &words)) return;
  std::vector<std::string> expected_words = {"FAILED: File /TobriskDropTarget does not exist!",
                                             "FAILED: File -Embedding does not exist!"};
  Append(&expected_words, PhotoLines("words.jpg", 3, 3, "words.jpg"));
  Check(WaitFor([&] { return WindowText(words.memo) == Lines(expected_words); }),
        "COM's words among files are files:\n" + WindowText(words.memo));
  CloseAndCheckExit(words);
}

// Names that the ANSI code page lacks letters of (on code page 1252), as
// Send To and a verb's "%1" hand them on: "płyta.jpg" beside its
// look-alike "plyta.jpg", which holds no recording, and a Japanese name by
// its full path. Each is taken by its short name; the look-alike is never
// read.
void CheckLookAlikesOnCommandLine(const std::string& program, const std::string& dir) {
  LookAlikes made;
  if (!MakeLookAlikes(dir, "command-line names outside the code page", &made)) return;
  const std::wstring& japanese = made.japanese;
  const std::string& first = made.chosen_short;
  const std::string& second = made.japanese_short;
  Gui gui;
  if (!StartWide(program, dir, L" p\u0142yta.jpg \"" + japanese + L"\"", &gui)) return;
  std::vector<std::string> expected = PhotoLines(first, 1, 2, first);
  Append(&expected, PhotoLines(dir + "\\" + second, 2, 2, second));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "each picture of the command line is taken by its short name:\n" + WindowText(gui.memo));
  Check(!Exists(dir + "\\plyta_1.wav"), "the look-alike is never read");
  CloseAndCheckExit(gui);
}

}  // namespace

int RunFromOutside(const std::string& program, const std::string& dir, const std::string& drops,
                   const std::string& hold) {
  MakePictures(dir);
  const Library library = MakeLibrary(dir);
  if (!CheckLibraryGoesThrough(program, dir)) return 1;
  if (!drops.empty() && !CheckFolderOnCommandLine(program, dir, library)) return 1;

  Gui gui;
  std::vector<std::string> expected;
  if (!CheckCommandLine(program, dir, &gui, &expected)) return 1;
  HoldForShot(hold);
  if (!drops.empty()) {
    CheckDroppedFiles(gui, drops, dir, &expected);
    CheckDroppedFileAndFolder(gui, drops, dir, library, &expected);
    CheckDroppedEmptyFolder(gui, drops, dir, &expected);
    CheckDroppedLookAlike(gui, drops, dir, &expected);
    CheckDroppedFile(gui, drops, dir, &expected);
    CheckDropsDuringRunIgnored(gui, drops, dir, &expected);
  }
  CloseAndCheckExit(gui);

  CheckComWordsAreFiles(program, dir);
  CheckLookAlikesOnCommandLine(program, dir);
  return Verdict();
}

}  // namespace tobrisk::gui_driver
