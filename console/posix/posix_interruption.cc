// Interruptions on POSIX systems: SIGINT (Ctrl+C), SIGTERM and SIGHUP (the
// terminal has gone). The handler runs on the program's only thread and
// uses nothing but async-signal-safe calls.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/interruption.h"
#include "console/output_writer.h"
#include "platform/posix/write_all.h"

namespace tobrisk {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

InterruptionGate gate;
// The signal being carried out.
volatile std::sig_atomic_t interruption = 0;
// The signals whose handler is ours; the others the process ignores.
volatile std::sig_atomic_t handled[3] = {};

// From now on each of the signals ends the process at once. Those that
// came while this one was handled, and wait now, belong to the same
// interruption (a terminal that hangs up sends SIGHUP, then SIGTERM;
// Ctrl+C pressed twice) and are dropped: ignoring a waiting signal
// discards it. Let through, they would end the process before the
// statements are handed on.
void ResetToDefault() {
  struct sigaction ignore_action = {};
  ignore_action.sa_handler = SIG_IGN;
  sigemptyset(&ignore_action.sa_mask);
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    if (!handled[i]) continue;
    sigaction(kSignals[i], &ignore_action, nullptr);
    sigaction(kSignals[i], &default_action, nullptr);
  }
}

// Hands on the complete statements, then ends the process by the signal,
// with its default action, so that the parent sees it as killed by it.
// The signals are at their default and no longer held back while the bytes
// are handed on, so that a further one ends a hand-on that cannot go on
// (a pipe nobody reads) at once; one that was already waiting is not a
// further one (ResetToDefault).
void EndBySignal(std::string_view pending) {
  ResetToDefault();
  sigset_t unblocked;
  sigemptyset(&unblocked);
  for (int signal_number : kSignals) sigaddset(&unblocked, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  WriteAll(STDOUT_FILENO, pending.data(), pending.size());
  const int signal_number = interruption;
  raise(signal_number);
  _exit(128 + signal_number);  // not reached: the default action ends the process
}

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  interruption = signal_number;
  std::string_view pending;
  if (gate.Interrupt(&pending) == InterruptionGate::Action::kEndNow) EndBySignal(pending);
  // A statement is being written and ends the process when it is
  // complete; a further signal meanwhile ends it at once.
  ResetToDefault();
  errno = saved_errno;
}

}  // namespace

void HandleInterruptions(OutputWriter& out) {
  gate.Open(out, EndBySignal);
  out.SetGate(&gate);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // While one of them is handled the others wait; calls that the signal
  // interrupts go on.
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    struct sigaction before = {};
    sigaction(kSignals[i], nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;
    handled[i] = 1;
    sigaction(kSignals[i], &action, nullptr);
  }
}

void StopHandlingInterruptions() { gate.Close(); }

}  // namespace tobrisk
