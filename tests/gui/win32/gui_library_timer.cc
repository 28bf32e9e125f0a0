// A benchmark tool, not a test: starts "Tobrisk GUI.exe" with one folder
// on its command line, waits until the log holds the lines of all its
// pictures, and reports how long the run took from the log's first line
// to its last, and the window's peak working set. scripts/bench-gui.sh
// runs it under Wine.
//
// Usage: gui_library_timer <Tobrisk GUI.exe> <folder> <pictures>
// windows.h first: <psapi.h> relies on its types.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/win32/form_window.h"

namespace {

using ::tobrisk::test_support::FindForm;
using ::tobrisk::test_support::FormLog;

constexpr int kLinesPerPicture = 5;  // processing line, three of a chunk, summary

// The log's line count, asked where the window answers: while it is idle
// or at a progress report; asked again while it does not answer, since a
// loaded machine can hold it up between two reports; -1 when its window
// is gone.
long LineCount(HWND memo) {
  for (;;) {
    DWORD_PTR lines = 0;
    if (SendMessageTimeoutA(memo, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 30000, &lines)) {
      return static_cast<long>(lines);
    }
    if (!IsWindow(memo)) return -1;
  }
}

PROCESS_INFORMATION process = {};

// Ends the window too, so that nothing is left holding the caller's pipes.
int Fail(const char* what) {
  std::printf("gui_library_timer: %s\n", what);
  if (process.hProcess != nullptr) TerminateProcess(process.hProcess, 1);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::printf("usage: gui_library_timer <Tobrisk GUI.exe> <folder> <pictures>\n");
    return 2;
  }
  const std::string program = argv[1], folder = argv[2];
  const long pictures = std::atol(argv[3]);
  // Each line ends with CR LF: the edit control counts the empty line after
  // the last one too.
  const long expected_lines = pictures * kLinesPerPicture + 1;

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string command = "\"" + program + "\" \"" + folder + "\"";
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    process = {};
    return Fail("cannot start the program");
  }
  // Not WaitForInputIdle: the window is not idle until its run is over.
  // The form is found as soon as it is created, its log a moment later.
  HWND form = nullptr, memo = nullptr;
  for (int i = 0; i < 3000 && memo == nullptr; ++i) {
    form = FindForm();
    if (form != nullptr) memo = FormLog(form);
    if (memo == nullptr) Sleep(10);
  }
  if (memo == nullptr) return Fail("no window");

  LARGE_INTEGER frequency, first, last;
  QueryPerformanceFrequency(&frequency);
  long lines = 0;
  while ((lines = LineCount(memo)) <= 1) {
    if (lines < 0) return Fail("the window is gone");
    Sleep(1);
  }
  QueryPerformanceCounter(&first);
  while ((lines = LineCount(memo)) < expected_lines) {
    if (lines < 0) return Fail("the window is gone");
    // Seldom: each question costs the window a trip through the Wine
    // server at its next progress report.
    if (WaitForSingleObject(process.hProcess, 200) == WAIT_OBJECT_0)
      return Fail("the window ended");
  }
  QueryPerformanceCounter(&last);

  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
  // Every line is there, the last one the last picture's summary.
  DWORD_PTR length = 0;
  SendMessageTimeoutA(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length);
  std::vector<char> text(length + 1);
  SendMessageTimeoutA(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 30000, &length);
  const std::string log(text.data(), length);
  long processing = 0;
  for (std::size_t at = log.find("-- PROCESSING: "); at != std::string::npos;
       at = log.find("-- PROCESSING: ", at + 1)) {
    ++processing;
  }
  const std::size_t summary = log.rfind("SUCCESS: Wav files extracted: 1 from ");
  const bool complete = processing == pictures && lines == expected_lines &&
                        summary != std::string::npos && log.find("\r\n", summary) + 2 == log.size();

  PostMessageA(form, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.hProcess, 30000);
  const double seconds =
      static_cast<double>(last.QuadPart - first.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("pictures=%ld lines=%ld complete=%s seconds=%.3f peak_kib=%lu\n", pictures, lines,
              complete ? "yes" : "no", seconds,
              static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024));
  return complete ? 0 : 1;
}
