// The console program as a process among others: under an address-space
// limit, and interrupted by a signal. Neither may cost what it reported.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/parsed_report.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

bool IsLinux() { return TargetName() == "linux"; }

// AddressSanitizer reserves terabytes of address space for its shadow
// memory as the program starts, so under any address-space limit the
// sanitized program cannot start at all: the test exists in the other
// builds only.
#ifndef TOBRISK_SANITIZED

enum class Outcome { kNotLoaded, kOutOfMemory, kNormal, kOther };

TEST(ConsoleProcessE2eTest, OutOfMemoryAtAnyPointGivesTheReport) {
  if (!IsLinux()) GTEST_SKIP() << "address-space limits are a POSIX means";
  TempDir dir;
  const std::string content = Filler(300) + MakeWave(8000, 1, 8, 2000);
  WriteFile(dir / "memo.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, "memo.jpg", {"memo_1.wav"}, counter);
  const std::string normal = BannerLine() + model.out;

  std::string last_other;
  const auto run = [&](long long limit_kib) {
    std::filesystem::remove(dir / "memo_1.wav");
    RunOptions options;
    options.arguments = {"memo.jpg"};
    options.directory = dir.path().string();
    options.address_space_limit = limit_kib * 1024;
    options.timeout_seconds = 20;
    const RunResult result = RunProgram(options);
    const std::string output = Exists(dir / "memo_1.wav") ? ReadFile(dir / "memo_1.wav") : "";
    Report report;
    // Too little for the dynamic loader (or exec) to start the program at
    // all: that is not the program's to handle.
    if (result.exit_code == 127 && result.out.empty() && !Exists(dir / "memo_1.wav")) {
      return Outcome::kNotLoaded;
    }
    if (result.exit_code == 1 && ParseReport(result.err, &report) &&
        report.kind == "EOutOfMemory" && report.message == "Out of memory." &&
        normal.compare(0, result.out.size(), result.out) == 0 &&
        model.chunks[0].compare(0, output.size(), output) == 0) {
      return Outcome::kOutOfMemory;
    }
    if (result.exit_code == 0 && result.out == normal && result.err.empty() &&
        output == model.chunks[0]) {
      return Outcome::kNormal;
    }
    last_other = "limit " + std::to_string(limit_kib) + " KiB: exit code " +
                 std::to_string(result.exit_code) + ", signal " +
                 std::to_string(result.term_signal) + ", standard error \"" + result.err + "\"";
    return Outcome::kOther;
  };

  // The highest limit at which the program cannot even be loaded, found by
  // doubling and halving. (Far below 1 MiB even the system's exec fails,
  // and the new process dies by a signal before any code of it runs.)
  long long low = 1024;
  ASSERT_EQ(run(low), Outcome::kNotLoaded) << last_other;
  for (;;) {
    const Outcome outcome = run(2 * low);
    ASSERT_NE(outcome, Outcome::kOther) << last_other;
    if (outcome != Outcome::kNotLoaded) break;
    low *= 2;
    ASSERT_LT(low, 1024 * 1024) << "never loaded";
  }
  for (long long high = 2 * low; high - low > 4;) {
    const long long middle = (low + high) / 8 * 4;
    const Outcome outcome = run(middle);
    ASSERT_NE(outcome, Outcome::kOther) << last_other;
    (outcome == Outcome::kNotLoaded ? low : high) = middle;
  }
  // From there every page up to the first normal run.
  int out_of_memory = 0;
  long long limit = low;
  for (Outcome outcome = Outcome::kNotLoaded; outcome != Outcome::kNormal; limit += 4) {
    outcome = run(limit);
    ASSERT_NE(outcome, Outcome::kOther) << last_other;
    if (outcome == Outcome::kOutOfMemory) ++out_of_memory;
    ASSERT_LT(limit - low, 64 * 1024) << "no normal run";
  }
  // Between loading and running there is a stretch of limits at which
  // memory runs out: the scan's window alone takes 1 MiB.
  EXPECT_GT(out_of_memory, 200) << "from " << low << " KiB to " << limit << " KiB";
}

// The run above rarely meets the case the reserve is for: the runtime's
// own pool for exceptions missing, and memory run out once the program
// runs. Here the preloaded heap has exactly that, from the moment the
// program looks for its input on: nothing but what the program gives
// back. The reserve must then be given back and be large enough, as the
// C library keeps it, to carry the failure to the report.
TEST(ConsoleProcessE2eTest, OutOfMemoryWithOnlyTheReserveLeftGivesTheReport) {
  if (!IsLinux()) GTEST_SKIP() << "the heap is preloaded into a Linux program";
  TempDir dir;
  const std::string content = Filler(300) + MakeWave(8000, 1, 8, 2000);
  WriteFile(dir / "memo.jpg", content);
  RunOptions options;
  options.arguments = {"memo.jpg"};
  options.directory = dir.path().string();
  options.direct = true;
  options.timeout_seconds = 20;
  options.environment = {std::string("LD_PRELOAD=") + TOBRISK_RESERVE_ONLY_HEAP,
                         "TOBRISK_EXHAUST_MEMORY_AT=memo.jpg"};
  const RunResult result = RunProgram(options);
  ExpectFailureReport(result, "EOutOfMemory", "Out of memory.");
  EXPECT_EQ(result.out, BannerLine());
  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{{"memo.jpg", content}}));
}

#endif  // TOBRISK_SANITIZED

// Whether the program's thread is in the pause after an input: the system
// call it is blocked in, from /proc.
bool InPause(int pid) {
  const long number = BlockingSystemCall(pid);
#ifdef SYS_nanosleep
  if (number == SYS_nanosleep) return true;
#endif
  return number == SYS_clock_nanosleep;
}

// Interrupted in the pause after the first of two inputs: standard output,
// a file here, gets every statement written up to then (the buffer would
// otherwise die with the process), standard error nothing, the outputs
// stay, and the process ends as the interruption ends a program by
// default: on Linux by the signal itself; under Wine, which turns SIGINT
// into the console's Ctrl+C event, with STATUS_CONTROL_C_EXIT, of which
// the Unix exit status keeps the low byte.
// Several interruptions at once (a terminal that hangs up sends SIGHUP and
// then SIGTERM; Ctrl+C pressed twice) are one: the first ends the run as
// above, and those already waiting are not let in to end the process
// before the statements are handed on. The program is stopped while they
// are sent, so that both wait for it.
struct Interruption {
  std::vector<int> signals;  // sent in this order
  int ends_by;               // the signal that ends the process on Linux
};

TEST(ConsoleProcessE2eTest, InterruptionHandsOnTheCompleteStatementsAndEndsAsByDefault) {
  const std::vector<Interruption> cases =
      IsLinux() ? std::vector<Interruption>{{{SIGINT}, SIGINT},
                                            {{SIGTERM}, SIGTERM},
                                            {{SIGHUP}, SIGHUP},
                                            {{SIGSTOP, SIGHUP, SIGTERM, SIGCONT}, SIGHUP},
                                            {{SIGSTOP, SIGINT, SIGINT, SIGTERM, SIGCONT}, SIGINT}}
                : std::vector<Interruption>{{{SIGINT}, SIGINT}};
  for (const Interruption& interruption : cases) {
    SCOPED_TRACE(::testing::PrintToString(interruption.signals));
    TempDir dir;
    const std::string first = Filler(3000) + MakeWave(8000, 1, 8, 5000) + Filler(100);
    const std::string second = Filler(200) + MakeWave(8000, 1, 8, 10);
    WriteFile(dir / "a.jpg", first);
    WriteFile(dir / "b.jpg", second);
    std::int64_t counter = 0;
    const ModelResult model = ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter);
    const std::string summary = Line("SUCCESS: Wav files extracted: 1 from a.jpg");
    ASSERT_EQ(model.out.substr(model.out.size() - summary.size()), summary);

    RunOptions options;
    options.arguments = {"a.jpg", "b.jpg"};
    options.directory = dir.path().string();
    options.direct = true;
    options.timeout_seconds = 30;
    StartedProgram program(options);
    const auto start = std::chrono::steady_clock::now();
    // On Linux the system call the program waits in shows the pause; under
    // Wine the complete output does, and the pause follows within a few
    // bytes of scanning.
    const auto paused = [&] {
      if (IsLinux()) return InPause(program.pid());
      return Exists(dir / "a_1.wav") && ReadFile(dir / "a_1.wav") == model.chunks[0];
    };
    while (!paused()) {
      ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
          << "the program never paused";
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!IsLinux()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const int signal_number : interruption.signals) {
      ASSERT_EQ(kill(program.pid(), signal_number), 0);
    }
    const RunResult result = program.Wait();

    if (IsLinux()) {
      EXPECT_EQ(result.term_signal, interruption.ends_by);
      EXPECT_EQ(result.exit_code, -1);
    } else {
      EXPECT_EQ(result.term_signal, 0);
      EXPECT_EQ(result.exit_code, 0xC000013A & 0xFF);
    }
    EXPECT_EQ(result.err, "");
    // Everything up to the pause; the summary that follows it is not.
    EXPECT_EQ(result.out, BannerLine() + model.out.substr(0, model.out.size() - summary.size()));
    EXPECT_EQ(FolderContents(dir.path()),
              (std::map<std::string, std::string>{
                  {"a.jpg", first}, {"b.jpg", second}, {"a_1.wav", model.chunks[0]}}));
  }
}

// A signal that the program was started to ignore (nohup, a background
// job) stays ignored: the run goes on to its normal end.
TEST(ConsoleProcessE2eTest, InterruptionThatIsIgnoredLeavesTheRunAlone) {
  if (!IsLinux()) GTEST_SKIP() << "a Windows program knows no ignored signals";
  TempDir dir;
  const std::string content = Filler(300) + MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "a.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, "a.jpg", {"a_1.wav"}, counter);
  RunOptions options;
  options.arguments = {"a.jpg"};
  options.directory = dir.path().string();
  options.direct = true;
  options.timeout_seconds = 30;
  options.ignored_signals = {SIGHUP};
  StartedProgram program(options);
  const auto start = std::chrono::steady_clock::now();
  while (!InPause(program.pid())) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(kill(program.pid(), SIGHUP), 0);
  const RunResult result = program.Wait();
  EXPECT_EQ(result.term_signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, BannerLine() + model.out);
}

}  // namespace
}  // namespace tobrisk::test_support
