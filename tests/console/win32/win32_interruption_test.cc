// The console's control handler with a real Ctrl+C event: statements held
// together are handed on together, through the process's standard output,
// before the process ends with STATUS_CONTROL_C_EXIT.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/console_services.h"
#include "console/interruption.h"
#include "console/output_writer.h"
#include "console/standard_output.h"

namespace tobrisk {
namespace {

volatile LONG event_came = 0;

BOOL WINAPI NoteTheEvent(DWORD) {
  InterlockedExchange(&event_came, 1);
  return FALSE;  // on to the next handler
}

// The event comes on a thread of the system's while the program's thread
// is inside the hold; the program's thread carries it out at the release.
// The process gets a console of its own to send the event to, and its
// standard output is the death test's pipe.
TEST(Win32InterruptionDeathTest, CtrlCDuringAHoldWaitsForTheRelease) {
  EXPECT_EXIT(
      {
        const HANDLE death_test_pipe = GetStdHandle(STD_ERROR_HANDLE);
        FreeConsole();
        if (!AllocConsole()) std::_Exit(4);
        SetStdHandle(STD_OUTPUT_HANDLE, death_test_pipe);
        SetStdHandle(STD_ERROR_HANDLE, death_test_pipe);
        OutputWriter out(ProcessStandardOutput(), LineEndBytes());
        HandleInterruptions(out);
        // Called before the program's handler, which was set up earlier.
        SetConsoleCtrlHandler(NoteTheEvent, TRUE);
        out.Line("before");
        out.Hold();
        out.Line("held 1");
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) std::_Exit(5);
        for (int waited = 0; !event_came; waited += 10) {
          if (waited > 20000) std::_Exit(7);
          Sleep(10);
        }
        Sleep(500);  // the program's handler, next in line, now waits
        out.Line("held 2");
        out.Release();
        out.Line("never");
        Sleep(5000);
        std::_Exit(6);
      },
      ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)),
      "^before\\s+held 1\\s+held 2\\s*$");
}

}  // namespace
}  // namespace tobrisk
