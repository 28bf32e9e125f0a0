// Paths with control characters: on a terminal each is shown as '?', so
// that a name cannot retitle or clear the user's terminal or print lines
// that look like the program's own; to a file or a pipe every byte goes as
// it is. The program's own carriage returns and line ends stay.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

// A name that would set the terminal's title and clear its screen.
const std::string kTitleAndClear = "a\x1b]0;owned\a\x1b[2Jb.jpg";
// A name whose line end, tab and delete would make a line of its own.
const std::string kFakeLineBase = "x\r\nSUCCESS: fake\t\x7f";

std::string Masked(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return text;
}

// Every occurrence of `from` in `text` replaced with `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(ConsoleTerminalE2eTest, ControlCharactersInPathsShowAsQuestionMarksOnATerminalOnly) {
  if (TargetName() != "linux") {
    GTEST_SKIP() << "Windows names cannot hold control characters";
  }
  const std::string content = Filler(300) + MakeWave(8000, 1, 8, 100);
  const std::string input = kFakeLineBase + ".jpg";
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, input, {kFakeLineBase + "_1.wav"}, counter);
  const std::string missing_line = Line("FAILED: File " + kTitleAndClear + " does not exist!");
  const std::string as_received = BannerLine() + missing_line + model.out;
  // On a terminal each control character of a name is '?'. The summary
  // names the input's file name, what follows its ": ".
  const std::string on_terminal =
      BannerLine() + Line("FAILED: File " + Masked(kTitleAndClear) + " does not exist!") +
      Replaced(Replaced(model.out, kFakeLineBase, Masked(kFakeLineBase)), "\t\x7f", "??");
  ASSERT_NE(on_terminal.find(Line("File a?]0;owned??[2Jb.jpg does not exist!")), std::string::npos);
  ASSERT_NE(on_terminal.find(Line("Extracted: x??SUCCESS: fake??_1.wav")), std::string::npos);
  ASSERT_NE(on_terminal.find(Line("extracted: 1 from  fake??.jpg")), std::string::npos);

  struct Case {
    StdoutKind kind;
    const std::string& out;
  };
  const Case cases[] = {
      {StdoutKind::kTerminal, on_terminal},
      {StdoutKind::kFile, as_received},
      {StdoutKind::kPipe, as_received},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TempDir dir;
    WriteFile(dir / input, content);
    RunOptions options;
    options.arguments = {kTitleAndClear, input};
    options.directory = dir.path().string();
    options.stdout_kind = c.kind;
    options.timeout_seconds = 30;
    const RunResult result = RunProgram(options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
    // The names on disk keep their bytes.
    EXPECT_EQ(FolderContents(dir.path()),
              (std::map<std::string, std::string>{{input, content},
                                                  {kFakeLineBase + "_1.wav", model.chunks[0]}}));
  }
}

// The failure report names paths too: on a terminal as standard error its
// control characters are '?' as well, its own line ends stay; in a file
// the path's bytes are as received.
TEST(ConsoleTerminalE2eTest, FailureReportShowsPathsOnATerminalAsOnStandardOutput) {
  if (TargetName() != "linux") {
    GTEST_SKIP() << "Windows names cannot hold control characters";
  }
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "in a file");
    TempDir dir;
    const std::string name = "f\x1b[2J\r\nEOK.jpg";
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0);
    RunOptions options;
    options.arguments = {name};
    options.directory = dir.path().string();
    options.stdout_kind = StdoutKind::kTerminal;
    options.stderr_terminal = terminal;
    options.timeout_seconds = 30;
    const RunResult result = RunProgram(options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, BannerLine());
    const std::string path = terminal ? Masked(dir / name) : dir / name;
    const std::string head = "Exception EFOpenError in module " + ModuleName() + " at ";
    const std::string tail =
        Line(".") + Line("Cannot open file \"" + path + "\". Not a regular file.") + LineEnd();
    ASSERT_EQ(result.err.size(), head.size() + 8 + tail.size()) << result.err;
    EXPECT_EQ(result.err.substr(0, head.size()), head);
    EXPECT_EQ(result.err.substr(head.size() + 8), tail);
  }
}

// The report's module is the program's own file name, which may hold
// control characters too: on a terminal they are '?', as in the message.
TEST(ConsoleTerminalE2eTest, FailureReportMasksTheProgramsOwnNameOnATerminal) {
  if (TargetName() != "linux") {
    GTEST_SKIP() << "Windows names cannot hold control characters";
  }
  TempDir bin;
  const std::string program_name = "tob\x1b]0;owned\a\r\nrisk";
  const std::string program = bin / program_name;
  std::filesystem::copy_file(ProgramUnderTest(), program);
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "in a file");
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "f.jpg").c_str(), 0644), 0);
    RunOptions options;
    options.program = program;
    options.arguments = {"f.jpg"};
    options.directory = dir.path().string();
    options.stderr_terminal = terminal;
    options.timeout_seconds = 30;
    const RunResult result = RunProgram(options);
    EXPECT_EQ(result.exit_code, 1);
    const std::string module = terminal ? Masked(program_name) : program_name;
    const std::string head = "Exception EFOpenError in module " + module + " at ";
    // Begun apart: GCC 12 at -O3 warns falsely (-Wrestrict) about the
    // memcpy inlined from "." + std::string.
    std::string tail = ".";
    tail += LineEnd() + "Cannot open file \"" + (dir / "f.jpg") + "\". Not a regular file." +
            LineEnd() + LineEnd();
    ASSERT_EQ(result.err.size(), head.size() + 8 + tail.size()) << result.err;
    EXPECT_EQ(result.err.substr(0, head.size()), head);
    EXPECT_EQ(result.err.substr(head.size() + 8), tail);
  }
}

}  // namespace
}  // namespace tobrisk::test_support
