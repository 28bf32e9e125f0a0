// Explorer's verbs for pictures: the command line of an installed verb,
// and the drop target that COM starts for a selection.
#include <windows.h>

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/gui/win32/explorer_drop.h"
#include "tests/gui/win32/gui_checks.h"
#include "tests/gui/win32/pictures.h"
#include "tests/gui/win32/scenarios.h"
#include "tests/gui/win32/window_probe.h"
#include "tests/support/files.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Widened;

namespace {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::WriteFile;

// The bytes of the file at `path`; empty when it cannot be read.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string WindowsFolder() {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  return windows;
}

// The verb's first drop: the selection `first`, `second` dropped on one
// object; one window, found as `gui`, runs both in the selection's order,
// its log `expected`. False when there is not exactly one window (the
// scenario cannot go on).
bool CheckSelectionInOneWindow(const CLSID& clsid, const std::string& first,
                               const std::string& second, const std::string& expected,
                               const std::string& dir, Gui* gui) {
  FileList chosen({first, second});
  DWORD entered = 0, dropped = 0;
  const HRESULT result = DropOnTarget(clsid, chosen, &entered, &dropped);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
  Check(result == S_OK, std::string("the drop target is created and takes the drop: ") + code);
  Check(entered == DROPEFFECT_COPY, "DragEnter answers copy, was " + std::to_string(entered));
  Check(dropped == DROPEFFECT_COPY, "Drop answers copy, was " + std::to_string(dropped));
  Check(chosen.handed_out() == 1,
        "the list of files was read once, was " + std::to_string(chosen.handed_out()));
  const std::vector<HWND> forms = Forms();
  if (forms.size() != 1 || !Adopt(forms[0], gui)) {
    Check(false, "not exactly one window of the program: " + std::to_string(forms.size()));
    return false;
  }
  Check(WaitFor([&] { return WindowText(gui->memo) == expected; }),
        "both pictures run in the one window, in the selection's order:\n" + WindowText(gui->memo));
  CheckEqual(PanelText(*gui, 1), "DONE [100%]", "panel 1 after the verb's pictures");
  for (const std::string& output : {dir + "\\verb b photo_1.wav", dir + "\\verb a_1.wav"}) {
    Check(Contents(output) == Recording(),
          "the recovered WAV is the picture's recording: " + output);
  }
  Check(Forms().size() == 1, "still one window");
  return true;
}

// The verb again, while the window `gui` is open: COM hands the class to
// one client only, so a new window runs the new selection, `third`.
void CheckSecondVerbInNewWindow(const CLSID& clsid, const std::string& third, const Gui& gui) {
  FileList again({third});
  DWORD entered = 0, dropped = 0;
  const HRESULT result = DropOnTarget(clsid, again, &entered, &dropped);
  Check(result == S_OK && dropped == DROPEFFECT_COPY, "the second verb's drop is taken");
  Gui second_gui;
  HWND second_form = nullptr;
  for (HWND form : Forms()) {
    if (form != gui.form) second_form = form;
  }
  if (second_form != nullptr && Adopt(second_form, &second_gui)) {
    Check(second_gui.process.dwProcessId != gui.process.dwProcessId,
          "the second verb has a process of its own");
    const std::string expected_second = Lines(PhotoLines(third, 1, 1, "verb c.jpg"));
    Check(WaitFor([&] { return WindowText(second_gui.memo) == expected_second; }),
          "the second verb's picture runs in its own window:\n" + WindowText(second_gui.memo));
    CloseAndCheckExit(second_gui);
  } else {
    Check(false, "the second verb opens a second window");
  }
}

// The verb on names that the ANSI code page lacks letters of (on code page
// 1252): "płyta.jpg" beside its look-alike "plyta.jpg", which holds no
// recording, and a Japanese name. A window of its own takes each by its
// short name and recovers both; the look-alike is never read.
void CheckLookAlikesThroughTheVerb(const CLSID& clsid, const std::string& dir) {
  LookAlikes made;
  if (!MakeLookAlikes(dir, "the verb on names outside the code page", &made)) return;
  const std::wstring& japanese = made.japanese;
  const std::string& first = made.chosen_short;
  const std::string& second = made.japanese_short;
  const std::vector<HWND> before = Forms();
  FileList names({made.chosen, japanese});
  DWORD entered = 0, dropped = 0;
  const HRESULT result = DropOnTarget(clsid, names, &entered, &dropped);
  Check(result == S_OK && dropped == DROPEFFECT_COPY, "the verb's drop of such names is taken");
  Gui gui;
  HWND form = nullptr;
  for (HWND each : Forms()) {
    if (std::find(before.begin(), before.end(), each) == before.end()) form = each;
  }
  if (form == nullptr || !Adopt(form, &gui)) {
    Check(false, "the verb on names outside the code page opens a window");
    return;
  }
  std::vector<std::string> expected = PhotoLines(dir + "\\" + first, 1, 2, first);
  Append(&expected, PhotoLines(dir + "\\" + second, 2, 2, second));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "each picture is taken by its short name:\n" + WindowText(gui.memo));
  Check(!Exists(dir + "\\plyta_1.wav"), "the look-alike is never read");
  CloseAndCheckExit(gui);
}

// The verb's command line, `before` and `after` the slot of %1, with a
// picture whose name the ANSI code page lacks a letter of (on code page
// 1252) put in, beside its look-alike, which holds no recording: the
// picture is taken by its short name.
void CheckVerbOnALookAlike(const std::wstring& before, const std::wstring& after,
                           const std::string& dir) {
  std::wstring chosen;
  std::string short_name;
  if (!MakeLookAlike(dir, "verb ", "the verb on a name outside the code page", &chosen,
                     &short_name)) {
    return;
  }
  Gui gui;
  if (!StartWideCommand("", before + chosen + after, WindowsFolder(), &gui)) return;
  const std::string expected = Lines(PhotoLines(dir + "\\" + short_name, 1, 1, short_name));
  Check(WaitFor([&] { return WindowText(gui.memo) == expected; }),
        "the verb's picture is taken by its short name:\n" + WindowText(gui.memo));
  Check(!Exists(dir + "\\verb plyta_1.wav"), "the look-alike is never read");
  CloseAndCheckExit(gui);
}

}  // namespace

// Explorer's verb: its command line with the full path of a picture (one
// with a blank in its name) put in for %1, started in another folder, as
// Explorer does.
int RunVerb(std::string command, const std::string& dir) {
  const std::string picture = dir + "\\verb photo.jpg";
  WriteFile(picture, Photo());
  const std::size_t slot = command.find("%1");
  if (slot == std::string::npos) {
    Check(false, "the verb's command line has no %1: " + command);
    return Verdict();
  }
  command.replace(slot, 2, picture);
  Gui gui;
  if (!StartCommand("", command, WindowsFolder(), &gui)) return 1;
  const std::string expected = Lines(PhotoLines(picture, 1, 1, "verb photo.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == expected; }),
        "the verb's picture runs in the window:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after the verb's picture");
  const std::string output = dir + "\\verb photo_1.wav";
  Check(Exists(output) && ::tobrisk::test_support::ReadFile(output) == Recording(),
        "the recovered WAV is the picture's recording");
  CloseAndCheckExit(gui);
  CheckVerbOnALookAlike(Widened(command.substr(0, slot)),
                        Widened(command.substr(slot + picture.size())), dir);
  return Verdict();
}

// Explorer's verb with a selection of two pictures, given in an order
// other than their names', through the drop target of the class
// `clsid_text` (a local server, started by COM): one window, which runs
// both in the selection's order. Then the verb once more: a window of its
// own.
int RunDropTarget(const std::string& clsid_text, const std::string& dir) {
  const std::string first = dir + "\\verb b photo.jpg", second = dir + "\\verb a.jpg";
  const std::string third = dir + "\\verb c.jpg";
  for (const std::string& path : {first, second, third}) WriteFile(path, Photo());
  Check(Forms().empty(), "no window of the program before the verb");
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAIL: COM cannot be initialized\n");
    return 1;
  }
  CLSID clsid;
  std::wstring wide(clsid_text.begin(), clsid_text.end());
  if (CLSIDFromString(wide.data(), &clsid) != NOERROR) {
    std::printf("FAIL: not a CLSID: %s\n", clsid_text.c_str());
    return 1;
  }
  std::vector<std::string> both = PhotoLines(first, 1, 2, "verb b photo.jpg");
  Append(&both, PhotoLines(second, 2, 2, "verb a.jpg"));
  const std::string expected = Lines(both);
  Gui gui;
  if (CheckSelectionInOneWindow(clsid, first, second, expected, dir, &gui)) {
    CheckSecondVerbInNewWindow(clsid, third, gui);
    CheckEqual(WindowText(gui.memo), expected, "the first window's log is as it was");
    CloseAndCheckExit(gui);
    CheckLookAlikesThroughTheVerb(clsid, dir);
  }
  CoUninitialize();
  return Verdict();
}

}  // namespace tobrisk::gui_driver
