/*
 * Settles by atomic exchanges on one state word whether a statement or an interruption has the
 * writer's buffer. Enter moves idle to writing and Leave moves it back. Interrupt takes an idle
 * buffer at once or marks a running statement, whose outermost Leave then hands the bytes on.
 */
#include "console/interruption.h"

#include <chrono>
#include <thread>

#include "console/output_writer.h"

namespace tobrisk {

void InterruptionGate::Open(const OutputWriter& writer, Ending ending) {
  writer_ = &writer;
  ending_ = ending;
  // Stored last, so that an interruption that finds the gate open also finds the writer and the
  // ending set.
  state_.store(kIdle);
}

void InterruptionGate::Close() {
  int state = kIdle;
  if (state_.compare_exchange_strong(state, kClosed)) return;
  if (state == kInterrupted) WaitForTheEnd();
}

void InterruptionGate::Enter() {
  if (depth_++ > 0) return;
  int state = kIdle;
  if (state_.compare_exchange_strong(state, kWriting)) return;
  // An interruption's own thread is handing the buffer on and ends the
  // process; a closed gate passes everything.
  if (state == kInterrupted) WaitForTheEnd();
}

void InterruptionGate::Leave() {
  if (--depth_ > 0) return;
  int state = kWriting;
  if (state_.compare_exchange_strong(state, kIdle)) return;
  if (state == kWritingInterrupted) {
    state_.store(kInterrupted);
    ending_(writer_->PendingBytes());
    WaitForTheEnd();
  }
}

InterruptionGate::Action InterruptionGate::Interrupt(std::string_view* pending) {
  *pending = std::string_view();
  int state = state_.load();
  for (;;) {
    if (state == kIdle) {
      // The weak exchange may fail without cause; it reloads state either way, and the loop
      // decides again.
      if (state_.compare_exchange_weak(state, kInterrupted)) {
        *pending = writer_->PendingBytes();
        return Action::kEndNow;
      }
    } else if (state == kWriting) {
      if (state_.compare_exchange_weak(state, kWritingInterrupted)) return Action::kDeferred;
    } else {
      return Action::kEndNow;
    }
  }
}

void InterruptionGate::WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace tobrisk
