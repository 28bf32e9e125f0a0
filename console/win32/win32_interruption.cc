// Interruptions on Windows: Ctrl+C, Ctrl+Break and the console being
// closed. The system calls the control handler on a thread of its own; when
// the handler lets the event pass, the system's default handling ends the
// process (exit code STATUS_CONTROL_C_EXIT), as it does for a program
// without a handler.
#include <windows.h>

#include <atomic>

#include "console/interruption.h"
#include "console/output_writer.h"

namespace tobrisk {
namespace {

InterruptionGate gate;
// Set once the program's thread has handed on what a statement being
// written when the event came left.
std::atomic<bool> handed_on{false};

void WriteToStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put == 0) {
      return;
    }
    bytes.remove_prefix(put);
  }
}

// On the program's thread, at the end of the statement during which the
// event came; the handler's thread then lets the system end the process.
void HandOnAndWait(std::string_view pending) {
  WriteToStandardOutput(pending);
  handed_on.store(true);
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  std::string_view pending;
  if (gate.Interrupt(&pending) == InterruptionGate::Action::kEndNow) {
    WriteToStandardOutput(pending);
  } else {
    while (!handed_on.load()) Sleep(1);
  }
  return FALSE;
}

}  // namespace

void HandleInterruptions(OutputWriter& out) {
  gate.Open(out, HandOnAndWait);
  out.SetGate(&gate);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void StopHandlingInterruptions() { gate.Close(); }

}  // namespace tobrisk
