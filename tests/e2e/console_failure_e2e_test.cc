// Runs that a failure ends: the failure report on standard error, exit code
// 1, all earlier output first, the remaining inputs untouched and what was
// written before the failure left on disk.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::testing {
namespace {

struct Report {
  std::string kind;
  std::string module;
  std::string message;
};

// Parses "Exception K in module M at XXXXXXXX." CR LF "message" CR LF CR LF.
::testing::AssertionResult ParseReport(const std::string& err, Report* report) {
  static const std::regex form(
      "Exception (\\w+) in module (.+) at [0-9A-F]{8}\\.\r\n([^\r\n]*)\r\n\r\n");
  std::smatch match;
  if (!std::regex_match(err, match, form)) {
    return ::testing::AssertionFailure() << "not a failure report: " << err;
  }
  *report = Report{match[1], match[2], match[3]};
  return ::testing::AssertionSuccess();
}

class ConsoleFailureE2eTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments, StdoutKind kind = StdoutKind::kFile,
                long long file_size_limit = -1) {
    return RunProgram(
        RunOptions{std::move(arguments), dir_.path().string(), kind, file_size_limit});
  }
  bool IsLinux() const { return TargetName() == "linux"; }
  TempDir dir_;
};

TEST_F(ConsoleFailureE2eTest, ReadErrorEndsTheRunAfterTheEarlierInputs) {
  const std::string good = Filler(300) + MakeWave(8000, 1, 8, 100);
  const std::string body = Filler(61440 + 10, 'd');
  WriteFile(dir_ / "good.jpg", good);
  WriteFile(dir_ / "cut.jpg", "ab" + MakeChunk(2 * 61440, body));
  WriteFile(dir_ / "later.jpg", MakeWave(8000, 1, 8, 10));
  const RunResult result = Run({"good.jpg", "cut.jpg", "later.jpg"});
  // The first input's whole report, then at most progress texts of the
  // failed one.
  std::int64_t counter = 0;
  const std::string before =
      BannerLine() + ModelConsoleRun(good, "good.jpg", {"good_1.wav"}, counter).out;
  ASSERT_EQ(result.out.substr(0, before.size()), before);
  EXPECT_TRUE(std::regex_match(result.out.substr(before.size()),
                               std::regex("(Working \\[[0-9]*%\\]\r)*")))
      << result.out.substr(before.size());
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EReadError");
  EXPECT_EQ(report.module, ModuleName());
  EXPECT_EQ(report.message, "Stream read error.");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(ReadFile(dir_ / "good_1.wav"), good.substr(300));
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), MakeChunk(2 * 61440, body.substr(0, 61440)));
  EXPECT_FALSE(Exists(dir_ / "later_1.wav"));
}

TEST_F(ConsoleFailureE2eTest, OutputNameTakenByAFolderGivesTheCreateError) {
  std::filesystem::create_directory(dir_ / "memo_1.wav");
  WriteFile(dir_ / "memo.jpg", MakeWave(8000, 1, 8, 10));
  const RunResult result = Run({"memo.jpg"});
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EFCreateError");
  // strerror(EEXIST) and Wine's text for ERROR_FILE_EXISTS agree.
  EXPECT_EQ(report.message, "Cannot create file \"" + FullPathOf(dir_ / "memo_1.wav") +
                                "\". File exists.");
  EXPECT_EQ(result.out, BannerLine());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "memo_1.wav"));
}

TEST_F(ConsoleFailureE2eTest, ReaderGoneGivesTheInOutErrorWhetherOutputIsLongOrShort) {
  // Little output: the failure comes when the buffer is handed on at exit.
  // Much output: it comes during a write statement.
  std::string many;
  for (int i = 0; i < 300; ++i) many += Filler(20) + MakeWave(8000, 1, 8, 4);
  WriteFile(dir_ / "many.jpg", many);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"missing.jpg"}, std::vector<std::string>{"many.jpg"}}) {
    const RunResult result = Run(arguments, StdoutKind::kPipeNoReader);
    Report report;
    ASSERT_TRUE(ParseReport(result.err, &report)) << arguments[0];
    EXPECT_EQ(report.kind, "EInOutError");
    // EPIPE on Linux. Under Wine a Unix pipe without reader fails a write
    // with ERROR_PIPE_NOT_CONNECTED (a Windows pipe gives ERROR_NO_DATA).
    EXPECT_EQ(report.message, IsLinux() ? "I/O error 32." : "I/O error 233.");
    EXPECT_EQ(result.exit_code, 1);
  }
}

TEST_F(ConsoleFailureE2eTest, ClosedStandardOutputFailsTheBanner) {
  if (!IsLinux()) GTEST_SKIP() << "a closed descriptor means nothing to Windows";
  const RunResult result = Run({"x.jpg"}, StdoutKind::kClosed);
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EInOutError");
  EXPECT_EQ(report.message, "I/O error 105.");
  EXPECT_EQ(result.exit_code, 1);
}

TEST_F(ConsoleFailureE2eTest, InputLockedByAnotherProcessGivesTheOpenError) {
  if (!IsLinux()) GTEST_SKIP() << "the Windows sharing rule has a test of its own";
  WriteFile(dir_ / "first.jpg", MakeWave(8000, 1, 8, 10));
  WriteFile(dir_ / "locked.jpg", MakeWave(8000, 1, 8, 10));
  WriteFile(dir_ / "third.jpg", MakeWave(8000, 1, 8, 10));
  const int fd = open((dir_ / "locked.jpg").c_str(), O_RDWR);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  const RunResult result = Run({"first.jpg", "locked.jpg", "third.jpg"});
  close(fd);
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EFOpenError");
  EXPECT_EQ(report.message, "Cannot open file \"" + (dir_ / "locked.jpg") +
                                "\". The file is locked by another process.");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(Exists(dir_ / "first_1.wav"));
  EXPECT_FALSE(Exists(dir_ / "third_1.wav"));
  const std::string tail = "SUCCESS: Wav files extracted: 1 from first.jpg\r\n";
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
}

TEST_F(ConsoleFailureE2eTest, FullDiskGivesTheWriteErrorAndKeepsThePartialOutput) {
  // The limit holds for Wine's process as well; Wine reports the refused
  // write as a failed WriteFile.
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir_ / "big.jpg", wave);
  const RunResult result = Run({"big.jpg"}, StdoutKind::kPipe, 100000);
  Report report;
  ASSERT_TRUE(ParseReport(result.err, &report));
  EXPECT_EQ(report.kind, "EWriteError");
  EXPECT_EQ(report.message, "Stream write error.");
  EXPECT_EQ(result.exit_code, 1);
  const std::string partial = ReadFile(dir_ / "big_1.wav");
  EXPECT_EQ(partial.size(), 100000u);
  EXPECT_EQ(partial, wave.substr(0, 100000));
}

}  // namespace
}  // namespace tobrisk::testing
