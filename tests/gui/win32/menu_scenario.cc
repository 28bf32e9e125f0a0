// The menu's scenario: the window as it starts, File > Open with one file
// and with several, then the boxes and the close guard
// (close_guard_scenario.cc).
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/win32/close_guard_scenario.h"
#include "tests/gui/win32/gui_checks.h"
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

// The client area's size, the border and the place on the screen.
void CheckFrame(const Gui& gui) {
  RECT client;
  GetClientRect(gui.form, &client);
  Check(client.right == 573 && client.bottom == 244, "client area 573 by 244, is " +
                                                         std::to_string(client.right) + " by " +
                                                         std::to_string(client.bottom));
  const LONG style = GetWindowLongA(gui.form, GWL_STYLE);
  Check((style & WS_SYSMENU) && !(style & WS_MINIMIZEBOX) && !(style & WS_MAXIMIZEBOX) &&
            !(style & WS_THICKFRAME),
        "fixed single border with system menu and close box only");
  RECT frame;
  GetWindowRect(gui.form, &frame);
  const int left_gap = frame.left, right_gap = GetSystemMetrics(SM_CXSCREEN) - frame.right;
  const int top_gap = frame.top, bottom_gap = GetSystemMetrics(SM_CYSCREEN) - frame.bottom;
  Check(std::abs(left_gap - right_gap) <= 1 && std::abs(top_gap - bottom_gap) <= 1,
        "centred on the screen");
}

// The status bar's panels and height, the log's place above it and its
// style.
void CheckLayout(const Gui& gui) {
  int panel_ends[2] = {};
  SendMessageA(gui.status_bar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(gui.remote_buffer));
  ReadProcessMemory(gui.process.hProcess, gui.remote_buffer, panel_ends, sizeof panel_ends,
                    nullptr);
  Check(panel_ends[0] == 50 && panel_ends[1] == -1,
        "panel 0 is 50 wide, panel 1 takes the rest: ends " + std::to_string(panel_ends[0]) + ", " +
            std::to_string(panel_ends[1]));
  RECT bar;
  GetWindowRect(gui.status_bar, &bar);
  Check(bar.bottom - bar.top == 19, "the status bar is 19 high");
  RECT log;
  GetWindowRect(gui.memo, &log);
  Check(log.right - log.left == 573 && log.bottom - log.top == 225 && log.bottom == bar.top,
        "the log fills the client area above the status bar");
  const LONG log_style = GetWindowLongA(gui.memo, GWL_STYLE);
  Check((log_style & ES_READONLY) && (log_style & ES_MULTILINE) && (log_style & WS_VSCROLL) &&
            (log_style & WS_HSCROLL) && (log_style & ES_AUTOHSCROLL),
        "the log is read only, multi-line, with both scroll bars and no wrapping");
}

void CheckTextsAtStart(const Gui& gui) {
  CheckEqual(WindowText(gui.memo), "", "the log is empty at start");
  CheckEqual(PanelText(gui, 0), "\tv1.0", "panel 0 at start (centred by the tab)");
  CheckEqual(PanelText(gui, 1), "Ready.", "panel 1 at start");
}

// One file, by its full path.
void CheckOneFileOpened(const Gui& gui, const std::string& one) {
  Check(OpenFiles(gui, {one}), "the open dialog takes one file");
  const std::string after_one = Lines(PhotoLines(one, 1, 1, "one.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == after_one; }),
        "one file's lines in the log:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after one file");
  CheckEqual(PanelText(gui, 0), "\tv1.0", "panel 0 never changes");
}

// Several files, typed in the folder of the last selection (`one`'s): the
// dialog proposes the first file of that selection. `typed` does not
// exist.
void CheckSeveralFilesOpened(const Gui& gui, const std::string& one, const std::string& a,
                             const std::string& typed, const std::string& b) {
  std::string proposed;
  Check(OpenFiles(gui, {"\"a.jpg\" \"typed.jpg\" \"b.jpg\""}, &proposed),
        "the open dialog takes several files");
  Check(EndsWith(proposed, "one.jpg"), "the dialog proposes the last first file: " + proposed);
  std::vector<std::string> expected = PhotoLines(one, 1, 1, "one.jpg");
  Append(&expected, PhotoLines(a, 1, 3, "a.jpg"));
  expected.push_back("FAILED: File " + typed + " does not exist!");
  Append(&expected, PhotoLines(b, 3, 3, "b.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "three files' lines below the first run's:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after three files");
}

// More lines than the log shows: it has followed them downwards.
void CheckLogFollowedLines(const Gui& gui) {
  const auto first_visible = SendMessageA(gui.memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  Check(first_visible > 10, "the log scrolled down as lines came (first visible line " +
                                std::to_string(first_visible) + ")");
}

// A name typed in the open dialog that the ANSI code page lacks a letter
// of (on code page 1252), "płyta.jpg" beside its look-alike "plyta.jpg",
// which holds no recording: the picture is taken by its short name.
void CheckLookAlikeOpened(const std::string& program, const std::string& dir) {
  std::wstring chosen;
  std::string short_name;
  if (!MakeLookAlike(dir, "", "the open dialog on names outside the code page", &chosen,
                     &short_name)) {
    return;
  }
  const std::string path = dir + "\\" + short_name;
  Gui gui;
  if (!Start(program, dir, "", &gui)) return;
  ChooseMenu(gui, 'F', 'O');
  HWND dialog = WaitForDialog(gui.form);
  Check(dialog != nullptr, "File > Open shows the dialog");
  if (dialog != nullptr) {
    Sleep(300);
    TypeWideAndAccept(dialog, chosen);
    const std::string expected = Lines(PhotoLines(path, 1, 1, short_name));
    Check(WaitFor([&] { return WindowText(gui.memo) == expected; }),
          "the dialog's choice is taken by its short name:\n" + WindowText(gui.memo));
    Check(!Exists(dir + "\\plyta_1.wav"), "the look-alike is never read");
  }
  CloseAndCheckExit(gui);
}

}  // namespace

int RunMenu(const std::string& program, const std::string& dir, const std::string& hold) {
  const std::string one = dir + "\\one.jpg", a = dir + "\\a.jpg", b = dir + "\\b.jpg";
  const std::string typed = dir + "\\typed.jpg";
  const std::string big = dir + "\\big.jpg";
  for (const std::string& path : {one, a, b}) WriteFile(path, Photo());
  WriteFile(big, BigPicture());

  Gui gui;
  if (!Start(program, dir, "", &gui)) return 1;
  CheckFrame(gui);
  CheckLayout(gui);
  CheckTextsAtStart(gui);
  CheckOneFileOpened(gui, one);
  CheckSeveralFilesOpened(gui, one, a, typed, b);
  HoldForShot(hold);
  CheckAboutBox(gui);
  if (!CheckCloseRefusedDuringRun(gui, big)) return 1;
  CheckFailureBox(gui, dir);
  CheckLogFollowedLines(gui);
  CheckEndOfSessionAgreedWhenIdle(gui);
  CloseAndCheckExit(gui);
  CheckLookAlikeOpened(program, dir);
  return Verdict();
}

}  // namespace tobrisk::gui_driver
