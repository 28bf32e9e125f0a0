/*
 * Drives the program's window from another process. The starting functions all end in
 * StartWideCommand, which launches the process, waits for its form and fills a Gui; Adopt fills
 * one from a window that already exists. The text readers and CloseAndCheckExit then work from
 * that Gui, so one of these must have succeeded first. PanelText also depends on the buffer that
 * both allocate inside the program.
 */
#include "tests/gui/win32/window_probe.h"

#include <commctrl.h>

#include <cstdio>

#include "tests/gui/win32/form_window.h"
#include "tests/gui/win32/gui_checks.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Widened;
namespace {

using ::tobrisk::test_support::FindForm;
using ::tobrisk::test_support::FormLog;
using ::tobrisk::test_support::FormStatusBar;
using ::tobrisk::test_support::kFormClass;

struct WindowSearch {
  std::vector<HWND> found;
};

BOOL CALLBACK CollectForm(HWND window, LPARAM param) {
  // Longer class names are cut to 15 characters, and a failed call leaves the name empty.
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == kFormClass) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows passes our pointer as an LPARAM.
    reinterpret_cast<WindowSearch*>(param)->found.push_back(window);
  }
  // TRUE keeps the enumeration going, so further forms are collected too.
  return TRUE;
}

}  // namespace

std::string WindowText(HWND window) {
  // The system carries WM_GETTEXT across processes, so a local buffer works here, unlike in
  // PanelText.
  std::vector<char> text(1 << 20);
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, kAnswerTimeoutMs, &length)) {
    return "<no answer>";
  }
  return std::string(text.data(), length);
}

std::string PanelText(const Gui& gui, int panel) {
  char text[512] = {};
  DWORD_PTR result = 0;
  // The system does not translate the pointer in SB_GETTEXTA, so it must be an address in the
  // program; the text is then copied back from there.
  if (!SendMessageTimeoutA(gui.status_bar, SB_GETTEXTA, static_cast<WPARAM>(panel),
                           reinterpret_cast<LPARAM>(gui.remote_buffer), SMTO_NORMAL,
                           kAnswerTimeoutMs, &result) ||
      !ReadProcessMemory(gui.process.hProcess, gui.remote_buffer, text, sizeof text - 1, nullptr)) {
    return "<no answer>";
  }
  return text;
}

bool StartWideCommand(const std::string& program, std::wstring command, const std::string& dir,
                      Gui* gui) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const std::wstring wide_program = Widened(program);
  // CreateProcessW may write into the command line, which is why `command` is taken by value.
  if (!CreateProcessW(program.empty() ? nullptr : wide_program.c_str(), command.data(), nullptr,
                      nullptr, FALSE, 0, nullptr, Widened(dir).c_str(), &startup, &gui->process)) {
    std::printf("FAIL: cannot start %ls (%lu)\n", command.c_str(), GetLastError());
    return false;
  }
  WaitForInputIdle(gui->process.hProcess, 15000);
  WaitFor([&] { return (gui->form = FindForm()) != nullptr; }, 15000);
  if (gui->form == nullptr) {
    std::printf("FAIL: no window of class TForm1 captioned Tobrisk\n");
    TerminateProcess(gui->process.hProcess, 2);
    return false;
  }
  gui->memo = FormLog(gui->form);
  gui->status_bar = FormStatusBar(gui->form);
  gui->remote_buffer =
      VirtualAllocEx(gui->process.hProcess, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  // A missing log or status bar goes to Check, yet the result is still true; Adopt returns false
  // for it.
  Check(gui->memo != nullptr && gui->status_bar != nullptr, "the log and the status bar exist");
  return true;
}

bool StartCommand(const std::string& program, const std::string& command, const std::string& dir,
                  Gui* gui) {
  return StartWideCommand(program, Widened(command), dir, gui);
}

bool Start(const std::string& program, const std::string& dir, const std::string& arguments,
           Gui* gui) {
  // `arguments` must bring its own leading blank: " a.jpg" gives "T.exe" a.jpg, with the quotes
  // around the program alone.
  return StartCommand(program, "\"" + program + "\"" + arguments, dir, gui);
}

bool StartWide(const std::string& program, const std::string& dir, const std::wstring& arguments,
               Gui* gui) {
  return StartWideCommand(program, L"\"" + Widened(program) + L"\"" + arguments, dir, gui);
}

std::vector<HWND> Forms() {
  WindowSearch search;
  // EnumWindows returns only after the last callback, so a pointer to the local `search` stays
  // valid throughout.
  EnumWindows(&CollectForm, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Adopt(HWND form, Gui* gui) {
  DWORD id = 0;
  GetWindowThreadProcessId(form, &id);
  gui->process.hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
  gui->process.dwProcessId = id;
  gui->form = form;
  gui->memo = FormLog(form);
  gui->status_bar = FormStatusBar(form);
  if (gui->process.hProcess == nullptr) return false;
  gui->remote_buffer =
      VirtualAllocEx(gui->process.hProcess, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  return gui->memo != nullptr && gui->status_bar != nullptr && gui->remote_buffer != nullptr;
}

bool StillRunning(const Gui& gui) {
  // A zero timeout only polls: a process handle is signaled once the process has ended.
  return WaitForSingleObject(gui.process.hProcess, 0) == WAIT_TIMEOUT;
}

void CloseAndCheckExit(Gui& gui) {
  // Posting returns at once, so the wait below is what limits the time for closing.
  PostMessageA(gui.form, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(gui.process.hProcess, 15000) == WAIT_OBJECT_0,
        "closing the idle window ends the program");
  // 99 remains if the exit code cannot be read, so that case fails the check as well.
  DWORD exit_code = 99;
  GetExitCodeProcess(gui.process.hProcess, &exit_code);
  Check(exit_code == 0, "exit code 0, was " + std::to_string(exit_code));
  if (StillRunning(gui)) TerminateProcess(gui.process.hProcess, 2);
  CloseHandle(gui.process.hThread);
  CloseHandle(gui.process.hProcess);
}

}  // namespace tobrisk::gui_driver
