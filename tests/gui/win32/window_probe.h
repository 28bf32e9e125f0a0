// The program's window seen from this driver's process: starting the
// program or taking a window it did not start, reading the log and the
// status panels across the process boundary, and closing it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tobrisk::gui_driver {

// Messages sent to the program are answered only where it handles
// messages: while idle, or at a progress report during a run.
inline constexpr UINT kAnswerTimeoutMs = 30000;

struct Gui {
  PROCESS_INFORMATION process = {};
  HWND form = nullptr;
  HWND memo = nullptr;
  HWND status_bar = nullptr;
  void* remote_buffer = nullptr;  // in the program, for common-control texts
};

// A window's text (the log's, a dialog's caption), or "<no answer>".
std::string WindowText(HWND window);

// Status bar texts need a buffer in the program's own address space.
std::string PanelText(const Gui& gui, int panel);

// Starts `command` in `dir` (with `program`, the program it names, or the
// one its first word names when `program` is empty), and finds its window,
// the log and the status bar.
bool StartCommand(const std::string& program, const std::string& command, const std::string& dir,
                  Gui* gui);

// StartCommand with the wide `command`, as CreateProcessA makes it of an
// ANSI one and as Explorer hands on names that the ANSI code page cannot
// hold.
bool StartWideCommand(const std::string& program, std::wstring command, const std::string& dir,
                      Gui* gui);

// Starts the program in `dir` with `arguments` after its name.
bool Start(const std::string& program, const std::string& dir, const std::string& arguments,
           Gui* gui);
// The same with the wide `arguments`, as Explorer hands on names that the
// ANSI code page cannot hold.
bool StartWide(const std::string& program, const std::string& dir, const std::wstring& arguments,
               Gui* gui);

// Every window of the program, in any process.
std::vector<HWND> Forms();

// Takes `form`, a window of a program that this driver did not start, as
// one of its own: its process, log and status bar.
bool Adopt(HWND form, Gui* gui);

bool StillRunning(const Gui& gui);

// Closes the idle window and expects the program to end with exit code 0.
void CloseAndCheckExit(Gui& gui);

}  // namespace tobrisk::gui_driver
