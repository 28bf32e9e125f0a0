// Interrupted runs. An interruption (Ctrl+C, Ctrl+Break, a request to
// terminate, a terminal or console that closes) may come at any moment.
// It hands on to standard output every complete statement that the
// standard output writer holds, leaves the output file being written as
// it is, writes no report, and ends the process the way that interruption
// ends a program by default. The platform's handler is in posix/ and
// win32/.
#pragma once

#include <atomic>
#include <string_view>

namespace tobrisk {

class OutputWriter;

// Between the writer, which changes its buffer only inside a statement,
// and an interruption, which comes in a signal handler on the program's
// own thread or, on Windows, on a thread of its own. An interruption that
// comes while no statement is being written takes the buffer over at once;
// one that comes during a statement is carried out when the statement is
// complete, and one during statements held together (OutputWriter::Hold)
// at their release. Either way the bytes handed on end with a whole
// statement.
//
// Why a gate rather than blocking the signals around each statement: a
// blocked signal runs no handler, so a second Ctrl+C during a statement
// or a hold that cannot finish (a hand-on to a pipe nobody reads, a slow
// output write) could not end the process at once, as it does here; a
// hold spans core calls, where a signal mask would have to be carried
// too; Windows, whose handler has a thread of its own, would need a lock
// and a flag beside it, which is this gate again. The gate costs two
// atomic operations a statement and no system call, is one model for
// both systems, and is tested without signals (interruption_test.cc).
class InterruptionGate {
 public:
  // Hands on `pending` and ends the process; the platform's.
  using Ending = void (*)(std::string_view pending);

  enum class Action {
    kEndNow,    // hand on what Interrupt gave and end the process
    kDeferred,  // the writer ends the process once its statement is done
  };

  constexpr InterruptionGate() = default;

  // From now on interruptions pass through the gate.
  void Open(const OutputWriter& writer, Ending ending);
  // The run is over and the writer about to go: an interruption from now
  // on has nothing to hand on.
  void Close();

  // The writer's side, around every statement, and around statements that
  // belong together (OutputWriter::Hold). Enter waits for the end of the
  // process when an interruption on another thread has taken the buffer
  // over; Leave carries out an interruption that came meanwhile. They
  // nest: only the outermost Leave carries it out.
  void Enter();
  void Leave();

  // The interruption's side; safe in a signal handler. `pending` receives
  // the bytes to hand on for kEndNow: the buffer when the gate is open and
  // no statement is being written, nothing when the gate is closed or an
  // earlier interruption is being carried out.
  Action Interrupt(std::string_view* pending);

 private:
  enum State : int { kClosed, kIdle, kWriting, kWritingInterrupted, kInterrupted };
  static_assert(std::atomic<int>::is_always_lock_free);

  [[noreturn]] static void WaitForTheEnd();

  std::atomic<int> state_{kClosed};
  // How many Enter calls wait for their Leave; the writer's thread only.
  int depth_ = 0;
  const OutputWriter* writer_ = nullptr;
  Ending ending_ = nullptr;
};

// Installs the platform's handler for interruptions, which passes through
// a gate opened on `out`. An interruption that the process was started to
// ignore (nohup, a background job) stays ignored.
void HandleInterruptions(OutputWriter& out);

// At the end of the run, before `out` goes away: from now on an
// interruption ends the process at once, as by default.
void StopHandlingInterruptions();

}  // namespace tobrisk
