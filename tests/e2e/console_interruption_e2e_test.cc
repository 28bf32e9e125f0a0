// What an interruption leaves at the moments where it matters most: right
// after a write to an output, and while a chunk's report lines or the end
// of an input are being handed on. Every output with its "Extracted:" line
// is complete; at most the output being copied has no line and may be
// partial; a line is never cut, and "Working [100%]" always has its line
// end.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

bool IsLinux() { return TargetName() == "linux"; }

// The end of the report lines of the chunk written to `name`, in `out`.
std::size_t AfterExtractedLine(const std::string& out, const std::string& name) {
  const std::string line = Line("Extracted: " + name);
  const std::size_t at = out.find(line);
  return at == std::string::npos ? at : at + line.size();
}

// SIGTERM raised inside the write() after which the output holds
// `at_size` bytes (a preloaded write()). After the write that completes
// the chunk, the chunk's three lines are handed on before the process
// ends; after any other write the copy goes no further, and the partial
// output has no line.
struct SignalAfterWrite {
  const char* what;
  std::string chunk;    // the input's chunk, behind 3000 bytes of filler
  std::size_t at_size;  // bytes in the output when the signal comes
  bool last_byte;       // whether those are the whole chunk
};

TEST(ConsoleInterruptionE2eTest, SignalRightAfterAnOutputWriteLeavesWhatTheOutputHolds) {
  if (!IsLinux()) GTEST_SKIP() << "a preloaded write() is a Linux means";
  const std::string long_chunk = MakeWave(8000, 1, 8, 70000);  // two blocks
  const std::vector<SignalAfterWrite> cases = {
      {"after the chunk's last byte", long_chunk, long_chunk.size(), true},
      {"after the size field of an empty chunk", MakeChunk(0, ""), 8, true},
      {"after a block that is not the last", long_chunk, 8 + 61440, false},
      {"after the tag", long_chunk, 4, false},
  };
  for (const SignalAfterWrite& c : cases) {
    for (StdoutKind kind : {StdoutKind::kFile, StdoutKind::kPipe}) {
      SCOPED_TRACE(std::string(c.what) +
                   (kind == StdoutKind::kFile ? ", to a file" : ", to a pipe"));
      TempDir dir;
      const std::string first = Filler(3000) + c.chunk + Filler(100);
      const std::string second = Filler(200) + MakeWave(8000, 1, 8, 10);
      WriteFile(dir / "a.jpg", first);
      WriteFile(dir / "b.jpg", second);
      std::int64_t counter = 0;
      const ModelResult model = ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter);
      const std::size_t end = c.last_byte ? AfterExtractedLine(model.out, "a_1.wav")
                                          : model.out.find("Signature found.");
      ASSERT_NE(end, std::string::npos);

      RunOptions options;
      options.arguments = {"a.jpg", "b.jpg"};
      options.directory = dir.path().string();
      options.stdout_kind = kind;
      options.direct = true;
      options.timeout_seconds = 30;
      options.environment = {std::string("LD_PRELOAD=") + TOBRISK_SIGNAL_AFTER_WRITE,
                             "TOBRISK_SIGNAL_FILE=a_1.wav",
                             "TOBRISK_SIGNAL_AT_SIZE=" + std::to_string(c.at_size)};
      const RunResult result = RunProgram(options);

      EXPECT_EQ(result.term_signal, SIGTERM);
      EXPECT_EQ(result.exit_code, -1);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, BannerLine() + model.out.substr(0, end));
      EXPECT_EQ(
          FolderContents(dir.path()),
          (std::map<std::string, std::string>{{"a.jpg", first},
                                              {"b.jpg", second},
                                              {"a_1.wav", model.chunks[0].substr(0, c.at_size)}}));
    }
  }
}

// SIGTERM while a read of the input is blocked (a preloaded pread() that
// never returns): the run ends there, with the complete statements handed
// on, without waiting for the read or going any further: neither the rest
// of the chunk being copied nor the next input.
struct SignalDuringRead {
  const char* what;
  const char* file;
  std::int64_t offset;  // of the read that the signal comes during
  std::string out;      // standard output after the banner
  std::map<std::string, std::string> outputs;
};

TEST(ConsoleInterruptionE2eTest, SignalDuringABlockedReadEndsTheRunThere) {
  if (!IsLinux()) GTEST_SKIP() << "a preloaded pread() is a Linux means";
  const std::string chunk = MakeWave(8000, 1, 8, 70000);  // two blocks
  const std::string first = Filler(3000) + chunk + Filler(100);
  const std::string second = Filler(200) + MakeWave(8000, 1, 8, 10);
  std::int64_t counter = 0;
  const ModelResult a = ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter);
  const ModelResult b = ModelConsoleRun(second, "b.jpg", {"b_1.wav"}, counter);
  // The step counter carried over from a.jpg gives b.jpg's progress
  // report at its first step, before its first read.
  ASSERT_EQ(b.out.rfind("Working [", 0), 0U);
  const std::vector<SignalDuringRead> cases = {
      {"the first scan read of the first input", "a.jpg", 0, "", {}},
      {"the read of the chunk's second block",
       "a.jpg",
       3000 + 8 + 61440,
       a.out.substr(0, a.out.find("Signature found.")),
       {{"a_1.wav", chunk.substr(0, 8 + 61440)}}},
      {"the first scan read of the next input",
       "b.jpg",
       0,
       a.out + b.out.substr(0, b.out.find('\r') + 1),
       {{"a_1.wav", chunk}}},
  };
  for (const SignalDuringRead& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "a.jpg", first);
    WriteFile(dir / "b.jpg", second);
    RunOptions options;
    options.arguments = {"a.jpg", "b.jpg"};
    options.directory = dir.path().string();
    options.direct = true;
    options.timeout_seconds = 30;
    options.environment = {std::string("LD_PRELOAD=") + TOBRISK_SIGNAL_DURING_READ,
                           std::string("TOBRISK_SIGNAL_READ_FILE=") + c.file,
                           "TOBRISK_SIGNAL_READ_AT=" + std::to_string(c.offset)};
    const RunResult result = RunProgram(options);

    EXPECT_EQ(result.term_signal, SIGTERM);
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, BannerLine() + c.out);
    std::map<std::string, std::string> expected = c.outputs;
    expected["a.jpg"] = first;
    expected["b.jpg"] = second;
    EXPECT_EQ(FolderContents(dir.path()), expected);
  }
}

// A chunk fails while its output is being written (the input ends inside
// it), and SIGTERM comes inside the failure report's first write: the
// output's hold went with the output, so the report is not written and the
// signal ends the process as by default instead of the run's exit code 1.
TEST(ConsoleInterruptionE2eTest, SignalAfterAChunkFailedEndsTheProcessBeforeTheReport) {
  if (!IsLinux()) GTEST_SKIP() << "a preloaded pread() is a Linux means";
  TempDir dir;
  const std::string chunk = MakeWave(8000, 1, 8, 70000);  // two blocks
  const std::string first = Filler(3000) + chunk;
  WriteFile(dir / "a.jpg", first);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter);
  const std::size_t end = model.out.find("Signature found.");
  ASSERT_NE(end, std::string::npos);

  RunOptions options;
  options.arguments = {"a.jpg"};
  options.directory = dir.path().string();
  options.direct = true;
  options.timeout_seconds = 30;
  options.environment = {
      std::string("LD_PRELOAD=") + TOBRISK_SIGNAL_DURING_READ, "TOBRISK_SIGNAL_READ_FILE=a.jpg",
      "TOBRISK_SIGNAL_READ_AT=" + std::to_string(3000 + 8 + 61440), "TOBRISK_SIGNAL_READ_CUT=1"};
  const RunResult result = RunProgram(options);

  EXPECT_EQ(result.term_signal, SIGTERM);
  EXPECT_EQ(result.exit_code, -1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, BannerLine() + model.out.substr(0, end));
  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{{"a.jpg", first},
                                                {"a_1.wav", chunk.substr(0, 8 + 61440)}}));
}

// Whether the program's thread is blocked in a write() (Linux), from /proc.
bool InWrite(int pid) { return BlockingSystemCall(pid) == SYS_write; }

// Missing inputs whose lines ("FAILED: File <name> does not exist!", 29
// bytes and the line end besides the name) add up to exactly `bytes` of
// standard output.
std::vector<std::string> MissingInputsOf(std::size_t bytes) {
  const std::size_t kLineBesidesName = 29 + LineEnd().size();
  const std::size_t kLongestLine = kLineBesidesName + 200;
  std::vector<std::string> names;
  const std::size_t count = (bytes + kLongestLine - 1) / kLongestLine;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = bytes / (count - i);
    names.push_back(std::string(line - kLineBesidesName, 'm'));
    bytes -= line;
  }
  return names;
}

// Ctrl+C (SIGINT) while standard output, a full pipe of one page, blocks the hand-on of the buffer
// in the middle of a chunk's report lines or of the end of the input: the lines of the chunk, or
// the whole end of the input, are handed on before the process ends. Missing inputs in front place
// the 8192nd byte of standard output, whose statement hands on the second buffer, where each case
// wants it.
struct BlockedHandOn {
  const char* what;
  std::string starts;  // where the statement starts, in the model's output
  std::size_t into;    // how far into it the 8192nd byte lies
  std::string ends;    // the text after which standard output ends
};

TEST(ConsoleInterruptionE2eTest, InterruptionWhileReportLinesAreHandedOnWaitsForTheirEnd) {
  // Wine turns SIGINT into Ctrl+C only once the blocked write has
  // returned, and then on a thread of its own a while later, when the
  // program is far past the statement; the Windows control handler is
  // tested in process (tests/console/win32).
  if (!IsLinux()) GTEST_SKIP() << "under Wine the moment of Ctrl+C cannot be chosen";
  const std::vector<BlockedHandOn> cases = {
      {"in the first line of the chunk", "Signature found.", 5, Line("Extracted: a_1.wav")},
      {"in its format line", "SampleRate:", 10, Line("Extracted: a_1.wav")},
      {"in the carriage return of the end", "\rWorking [100%]", 0, Line("Working [100%]")},
      {"in the end's text", "\rWorking [100%]", 6, Line("Working [100%]")},
  };
  for (const BlockedHandOn& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string first = Filler(3000) + MakeWave(8000, 1, 8, 5000) + Filler(100);
    WriteFile(dir / "a.jpg", first);
    std::int64_t counter = 0;
    const ModelResult model = ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter);
    const std::size_t target = model.out.find(c.starts);
    const std::size_t end = model.out.find(c.ends, target);
    ASSERT_NE(target, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::size_t in_front = 8191 - BannerLine().size() - target - c.into;
    std::string missing_lines;
    RunOptions options;
    options.arguments = MissingInputsOf(in_front);
    for (const std::string& name : options.arguments) {
      missing_lines += Line("FAILED: File " + name + " does not exist!");
    }
    ASSERT_EQ(missing_lines.size(), in_front);
    options.arguments.push_back("a.jpg");
    options.directory = dir.path().string();
    options.stdout_kind = StdoutKind::kSmallPipe;
    options.direct = true;
    options.timeout_seconds = 30;
    StartedProgram program(options);
    ASSERT_TRUE(program.WaitUntilStdoutFull());
    // The next hand-on, of the second buffer, then blocks, as the system
    // call shows.
    const auto start = std::chrono::steady_clock::now();
    while (!InWrite(program.pid())) {
      ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
          << "the hand-on never blocked";
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(kill(program.pid(), SIGINT), 0);
    const RunResult result = program.Wait();

    EXPECT_EQ(result.term_signal, SIGINT);
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, BannerLine() + missing_lines + model.out.substr(0, end + c.ends.size()));
    EXPECT_EQ(FolderContents(dir.path()),
              (std::map<std::string, std::string>{{"a.jpg", first}, {"a_1.wav", model.chunks[0]}}));
  }
}

}  // namespace
}  // namespace tobrisk::test_support
