// The gate between the standard output writer and an interruption: what an
// interruption hands on, wherever it comes.
#include "console/interruption.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console_sink.h"
#include "console/output_writer.h"
#include "tests/console/fake_standard_output.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::FakeStandardOutput;
using Action = InterruptionGate::Action;
using Kind = StandardOutput::Kind;

// An ending for the death tests: shows what it was given to hand on and
// what the device got before, then ends the process.
FakeStandardOutput* ended_device = nullptr;
void ShowAndEnd(std::string_view pending) {
  std::fprintf(stderr, "device [%s] pending [%.*s]\n", ended_device->All().c_str(),
               static_cast<int>(pending.size()), pending.data());
  std::fflush(stderr);
  std::_Exit(3);
}

TEST(InterruptionGate, BetweenStatementsTheBufferIsTakenOverAsItIs) {
  FakeStandardOutput device;
  device.kind = Kind::kDiskFile;
  OutputWriter out(device, "\r\n", 8);
  InterruptionGate gate;
  gate.Open(out, ShowAndEnd);
  out.SetGate(&gate);
  out.Line("abc");   // held
  out.Text("defg");  // fills the buffer at "abc\r\ndef", "g" held
  std::string_view pending;
  EXPECT_EQ(gate.Interrupt(&pending), Action::kEndNow);
  EXPECT_EQ(device.All(), "abc\r\ndef");
  EXPECT_EQ(pending, "g");
}

TEST(InterruptionGate, OnAConsoleNothingIsLeftToHandOn) {
  FakeStandardOutput device;
  OutputWriter out(device, "\r\n");
  InterruptionGate gate;
  gate.Open(out, ShowAndEnd);
  out.SetGate(&gate);
  out.Line("banner");
  std::string_view pending = "unset";
  EXPECT_EQ(gate.Interrupt(&pending), Action::kEndNow);
  EXPECT_EQ(pending, "");
}

TEST(InterruptionGate, ClosedOrNeverOpenedItHasNothingToHandOn) {
  FakeStandardOutput device;
  device.kind = Kind::kPipe;
  OutputWriter out(device, "\r\n");
  InterruptionGate gate;
  std::string_view pending = "unset";
  EXPECT_EQ(gate.Interrupt(&pending), Action::kEndNow);
  EXPECT_EQ(pending, "");
  gate.Open(out, ShowAndEnd);
  out.SetGate(&gate);
  out.Line("held");
  out.HandOn();
  gate.Close();
  out.Line("after the end");  // passes a closed gate
  pending = "unset";
  EXPECT_EQ(gate.Interrupt(&pending), Action::kEndNow);
  EXPECT_EQ(pending, "");
}

// An interruption while the buffer is being handed on in the middle of a
// statement waits for the statement's end: then the rest of the statement
// is handed on with it, and nothing of the next one.
TEST(InterruptionGateDeathTest, DuringAStatementItWaitsForTheStatementsEnd) {
  EXPECT_EXIT(
      {
        FakeStandardOutput device;
        device.kind = Kind::kPipe;
        ended_device = &device;
        OutputWriter out(device, "\r\n", 8);
        InterruptionGate gate;
        gate.Open(out, ShowAndEnd);
        out.SetGate(&gate);
        out.Line("abc");
        device.on_write = [&gate] {
          std::string_view pending;
          if (gate.Interrupt(&pending) != Action::kDeferred) std::_Exit(4);
          // A second interruption meanwhile finds nothing to hand on.
          if (gate.Interrupt(&pending) != Action::kEndNow || !pending.empty()) std::_Exit(5);
        };
        out.Text("defghij");
        out.Line("never");
      },
      ::testing::ExitedWithCode(3), "device \\[abc\r\ndef\\] pending \\[ghij\\]");
}

// Statements held together: an interruption between them waits for the
// release, and then everything up to it is handed on.
TEST(InterruptionGateDeathTest, HeldStatementsAreHandedOnTogether) {
  EXPECT_EXIT(
      {
        FakeStandardOutput device;
        device.kind = Kind::kPipe;
        ended_device = &device;
        OutputWriter out(device, "\r\n", 8);
        InterruptionGate gate;
        gate.Open(out, ShowAndEnd);
        out.SetGate(&gate);
        out.Line("abc");
        out.Hold();
        out.Text("de");
        std::string_view pending;
        if (gate.Interrupt(&pending) != Action::kDeferred) std::_Exit(4);
        out.Text("fgh");  // hands "abc\r\ndef" on, keeps "gh"
        out.LineEnd();
        out.Release();
        out.Line("never");
      },
      ::testing::ExitedWithCode(3), "device \\[abc\r\ndef\\] pending \\[gh\r\n\\]");
}

// The end of an input on a console, where every statement is handed on at
// once: an interruption while "Working [100%]" is handed on lets its line end
// through.
TEST(InterruptionGateDeathTest, TheEndOfAnInputIsHandedOnWhole) {
  EXPECT_EXIT(
      {
        FakeStandardOutput device;
        ended_device = &device;
        OutputWriter out(device, "\r\n");
        InterruptionGate gate;
        gate.Open(out, ShowAndEnd);
        out.SetGate(&gate);
        ConsoleSink sink(out);
        device.on_write = [&] {
          if (device.writes.size() != 1) return;  // "\r" is in, "Working [100%]" goes
          std::string_view pending;
          if (gate.Interrupt(&pending) != Action::kDeferred) std::_Exit(4);
        };
        sink.ScanFinished();
      },
      ::testing::ExitedWithCode(3), "device \\[\rWorking \\[100%\\]\r\n\\] pending \\[\\]");
}

// An ending on the interruption's own thread, as on Windows, whose
// hand-on takes a while (a pipe read slowly): the program's thread meets
// the end of its run meanwhile.
std::atomic<bool> hand_on_started{false};
void HandOnSlowlyAndEnd(std::string_view pending) {
  hand_on_started = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ShowAndEnd(pending);
}

// The gate's close at the very end of the run, while an interruption on
// another thread hands the last statement on: the close waits for the
// process's end, so that the run never ends with exit code 0 first, with
// the statement lost.
TEST(InterruptionGateDeathTest, CloseWhileAnotherThreadHandsOnWaitsForTheEnd) {
  EXPECT_EXIT(
      {
        FakeStandardOutput device;
        device.kind = Kind::kPipe;
        ended_device = &device;
        OutputWriter out(device, "\r\n");
        InterruptionGate gate;
        gate.Open(out, HandOnSlowlyAndEnd);
        out.SetGate(&gate);
        out.Line("last");
        std::thread interruption([&gate] {
          std::string_view pending;
          if (gate.Interrupt(&pending) != Action::kEndNow) std::_Exit(4);
          HandOnSlowlyAndEnd(pending);
        });
        while (!hand_on_started) std::this_thread::yield();
        gate.Close();
        std::_Exit(0);  // the program's return from its run
      },
      ::testing::ExitedWithCode(3), "device \\[\\] pending \\[last\r\n\\]");
}

}  // namespace
}  // namespace tobrisk
