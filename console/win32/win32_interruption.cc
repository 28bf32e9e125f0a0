// Interruptions on Windows: Ctrl+C, Ctrl+Break and the console being
// closed. The system calls the control handler on a thread of its own. The
// process then ends as the system's default handling ends a program
// without a handler: with exit code STATUS_CONTROL_C_EXIT.
#include <windows.h>

#include "console/interruption.h"
#include "console/output_writer.h"
#include "console/standard_output.h"

namespace tobrisk {
namespace {

InterruptionGate gate;

// Hands on the complete statements and ends the process; on the handler's
// thread, or on the program's at the end of the statement during which
// the event came. The bytes go through standard output's own write, which
// knows a console from a file or a pipe; how that went no longer matters.
void HandOnAndEnd(std::string_view pending) {
  if (!pending.empty()) {
    // The process ends next, with nobody left to tell of a failure.
    static_cast<void>(ProcessStandardOutput().Write(pending.data(), pending.size()));
  }
  // Not ExitProcess: on the handler's thread it would run the libraries'
  // exit code while the program's thread, stopped anywhere, may hold the
  // locks that code needs. Nothing is left to run once the bytes are out.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  std::string_view pending;
  if (gate.Interrupt(&pending) == InterruptionGate::Action::kEndNow) HandOnAndEnd(pending);
  // The program's thread ends the process once its statement is complete;
  // returning would let the system end it before that.
  for (;;) Sleep(INFINITE);
}

}  // namespace

void HandleInterruptions(OutputWriter& out) {
  gate.Open(out, HandOnAndEnd);
  out.SetGate(&gate);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void StopHandlingInterruptions() { gate.Close(); }

}  // namespace tobrisk
