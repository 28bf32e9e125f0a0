/*
 * Checks how OutputWriter turns statements into hand-overs to its device, with FakeStandardOutput
 * recording each one. A character device gets each statement at once, while files and pipes go
 * through a buffer that is handed on when it fills or when HandOn is called. Failures reach the
 * caller as EInOutError from the call during which they occur, which under buffering can come
 * after the statement that wrote the bytes. The last test covers the texts for the error codes.
 */
#include "console/output_writer.h"

#include <gtest/gtest.h>

#include "console/in_out_error.h"
#include "tests/console/fake_standard_output.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::FakeStandardOutput;
using Kind = StandardOutput::Kind;

TEST(OutputWriter, ConsoleGetsEveryStatementAtOnce) {
  FakeStandardOutput device;
  OutputWriter out(device, "\r\n");
  out.Line("banner");
  out.Text("Working [3%]");
  out.Char('\r');
  out.LineEnd();
  // Line sends its text and line end in one hand-over, and the device is opened once for all four
  // statements.
  EXPECT_EQ(device.writes, (std::vector<std::string>{"banner\r\n", "Working [3%]", "\r", "\r\n"}));
  EXPECT_EQ(device.opens, 1);
}

// A line end is whatever the platform's lines end with; a carriage return
// the caller writes stays a byte of its own.
TEST(OutputWriter, LinesEndWithTheBytesItWasGiven) {
  for (const std::string line_end : {"\r\n", "\n"}) {
    FakeStandardOutput device;
    device.kind = Kind::kPipe;
    OutputWriter out(device, line_end);
    out.Line("banner");
    out.Text("Working [3%]");
    out.Char('\r');
    out.LineEnd();
    out.HandOn();
    std::string expected = "banner" + line_end;
    expected += "Working [3%]\r";
    expected += line_end;
    EXPECT_EQ(device.All(), expected);
  }
}

TEST(OutputWriter, FilesAndPipesGetTheSameBytesThroughABuffer) {
  for (Kind kind : {Kind::kDiskFile, Kind::kPipe}) {
    FakeStandardOutput device;
    device.kind = kind;
    OutputWriter out(device, "\r\n", 8);
    out.Line("abc");  // 5 bytes, held
    EXPECT_TRUE(device.writes.empty());
    // Three of the seven characters bring the 5 held bytes to 8; "ghij" stays held until HandOn
    // sends it with the carriage return.
    out.Text("defghij");  // fills the buffer: handed on when full
    EXPECT_EQ(device.writes, std::vector<std::string>{"abc\r\ndef"});
    out.Char('\r');
    out.HandOn();
    EXPECT_EQ(device.All(), "abc\r\ndefghij\r");
    out.HandOn();  // nothing left: no further hand-over
    EXPECT_EQ(device.writes.size(), 2u);
  }
}

TEST(OutputWriter, UnusableHandleFailsTheFirstStatement) {
  FakeStandardOutput device;
  device.open_status = IoStatus::InOutFailure(kInvalidHandleCode, "I/O error 105");
  // Construction stands outside the try because the open failure is expected from the first
  // statement.
  OutputWriter out(device, "\r\n");
  try {
    out.Line("banner");
    FAIL() << "no failure";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.ErrorCode(), 105);
    EXPECT_EQ(failure.Message(), "I/O error 105");
    EXPECT_STREQ(failure.KindName(), "EInOutError");
  }
}

TEST(OutputWriter, FailedHandOverFailsTheStatementDuringWhichItHappens) {
  FakeStandardOutput device;
  device.kind = Kind::kPipe;
  // The 4-byte buffer spends the one allowed hand-over on "abcd"; "gh" then fills it again behind
  // "ef" and meets the failure.
  device.writes_before_failure = 1;
  OutputWriter out(device, "\r\n", 4);
  out.Text("abcd");                           // first hand-over succeeds
  out.Text("ef");                             // held
  EXPECT_THROW(out.Text("gh"), EInOutError);  // second hand-over fails
  EXPECT_EQ(device.All(), "abcd");
}

TEST(OutputWriter, FailureAtTheFinalHandOverIsRaised) {
  FakeStandardOutput device;
  device.kind = Kind::kDiskFile;
  device.writes_before_failure = 0;
  device.write_failure = IoStatus::InOutFailure(kDiskFullCode, "Disk full");
  OutputWriter out(device, "\r\n");
  // Stands outside the try: the bytes are only held here, so the failure must wait for HandOn.
  out.Line("little");
  try {
    out.HandOn();
    FAIL() << "no failure";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.ErrorCode(), 101);
    EXPECT_EQ(failure.Message(), "Disk full");
  }
}

TEST(InOutErrorMessage, NamedCodesAndTheRest) {
  // Codes without a wording of their own, 105 among them, fall back to "I/O error" and the number.
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {105, "I/O error 105"},           {32, "I/O error 32"},
      {232, "I/O error 232"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(InOutErrorMessage(code), message) << code;
  }
}

}  // namespace
}  // namespace tobrisk
