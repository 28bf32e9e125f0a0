#include "tests/gui/win32/close_guard_scenario.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/gui/win32/gui_checks.h"
#include "tests/gui/win32/pictures.h"
#include "tests/gui/win32/user_input.h"
#include "tests/support/files.h"

namespace tobrisk::gui_driver {
namespace {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::WriteFile;

// Opens `big` and waits for its first progress report: early in the run,
// so that the close requests that follow meet a progress report of the
// same file.
void StartBigRun(const Gui& gui, const std::string& big) {
  Check(OpenFiles(gui, {big}), "the open dialog takes the big file");
  std::string progress;
  Check(WaitFor([&] { return StartsWith(progress = PanelText(gui, 1), "Working ["); }),
        "progress shown during the run");
  Check(std::atoi(progress.c_str() + 9) < 50, "the run is long enough to test: " + progress);
}

// A close request, a system-menu close and the end of the session.
void AskToClose(const Gui& gui) {
  PostMessageA(gui.form, WM_CLOSE, 0, 0);
  PostMessageA(gui.form, WM_SYSCOMMAND, SC_CLOSE, 0);
  DWORD_PTR agrees = 1;
  SendMessageTimeoutA(gui.form, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &agrees);
  Check(agrees == 0, "the end of the session is declined during a run");
  // Answered at a progress report, after the close requests posted above
  // were handled there.
  Check(!BigRunEnded(WindowText(gui.memo)),
        "the run was still going when the close requests were handled");
}

// About during the run: shown at the next progress report, while the scan
// waits; the scan resumes after OK.
void CheckAboutHoldsRun(const Gui& gui) {
  ChooseMenu(gui, 'A');
  HWND about_in_run = WaitForDialog(gui.form);
  Check(about_in_run != nullptr, "Alt+A during the run shows the About box");
  if (about_in_run != nullptr) {
    const std::string held = PanelText(gui, 1);
    Sleep(300);
    CheckEqual(PanelText(gui, 1), held, "the scan waits while the About box is shown");
    Check(!BigRunEnded(WindowText(gui.memo)), "the About box came during the run");
    PostMessageA(about_in_run, WM_COMMAND, IDOK, 0);
  }
}

}  // namespace

void CheckAboutBox(const Gui& gui) {
  ChooseMenu(gui, 'A');
  HWND about = WaitForDialog(gui.form);
  Check(about != nullptr, "Alt+A shows the About box");
  if (about != nullptr) {
    CheckEqual(WindowText(about), "Tobrisk", "the About box's caption");
    const std::string text = WindowText(GetDlgItem(about, 0xFFFF));
    Check(text.find("Tobrisk GUI v1.0") != std::string::npos &&
              text.find("2023 by ") != std::string::npos,
          "About names the program, its version and the credit: " + text);
    Check(!IsWindowEnabled(gui.form), "the window is disabled while the box is shown");
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !IsWindow(about); }), "OK closes the About box");
  }
}

bool CheckCloseRefusedDuringRun(const Gui& gui, const std::string& big) {
  StartBigRun(gui, big);
  AskToClose(gui);
  CheckAboutHoldsRun(gui);
  Check(WaitFor([&] { return BigRunEnded(WindowText(gui.memo)); }, 60000),
        "the big file's run ends");
  Check(IsWindow(gui.form) && StillRunning(gui), "close requests during the run were refused");
  if (!StillRunning(gui)) {
    std::printf("gui_driver: the program ended during the run\n");
    return false;
  }
  return true;
}

void CheckFailureBox(const Gui& gui, const std::string& dir) {
  // The second file is cut inside its chunk, so reading it fails. A folder
  // takes its first output name, which is passed over.
  const std::string fa = dir + "\\fa.jpg", fb = dir + "\\fb.jpg", fc = dir + "\\fc.jpg";
  const std::string cut = Filler(3000) + Recording().substr(0, 1500);
  WriteFile(fa, Photo());
  WriteFile(fb, cut);
  WriteFile(fc, Photo());
  CreateDirectoryA((dir + "\\fb_1.wav").c_str(), nullptr);
  const std::string before_failure = WindowText(gui.memo);
  Check(OpenFiles(gui, {"\"fa.jpg\" \"fb.jpg\" \"fc.jpg\""}), "the dialog takes the three files");
  HWND failure = WaitForDialog(gui.form);
  Check(failure != nullptr, "the failure box is shown");
  if (failure != nullptr) {
    CheckEqual(WindowText(failure), "Tobrisk", "the failure box's caption");
    CheckEqual(WindowText(GetDlgItem(failure, 0xFFFF)), "Stream read error.",
               "the failure box's text with its added full stop");
    PostMessageA(failure, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !IsWindow(failure); }), "OK closes the failure box");
  }
  std::vector<std::string> failed_run = PhotoLines(fa, 1, 3, "fa.jpg");
  failed_run.push_back("-- PROCESSING: 2 of 3 : " + fb);
  CheckEqual(WindowText(gui.memo), before_failure + Lines(failed_run),
             "the log keeps the lines up to the failed file's processing line");
  Check(!Exists(dir + "\\fc_1.wav"), "the third file was not processed");
  Check(::tobrisk::test_support::ReadFile(dir + "\\fb_2.wav") == cut.substr(3000),
        "the cut file's output holds every byte of its chunk");
}

void CheckEndOfSessionAgreedWhenIdle(const Gui& gui) {
  DWORD_PTR agrees_now = 0;
  SendMessageTimeoutA(gui.form, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs,
                      &agrees_now);
  Check(agrees_now == 1, "the end of the session is agreed to when idle");
}

}  // namespace tobrisk::gui_driver
