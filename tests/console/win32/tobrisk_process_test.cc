// Tobrisk.exe started by another Windows process with CreateProcessA: the
// exact command-line texts its splitter gets, an input that this process
// holds open for writing, and the failure report on standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::ShortNameOf;
using ::tobrisk::test_support::Widened;

const std::string kBannerLine = "Tobrisk v1.0 - WAV from JPG extractor, 2023 by Petr Nov\xE1k\r\n";

// The program under test. A Unix path (as the build names it) lies on
// Wine's drive Z:.
std::string ProgramPath() {
  const char* const program = std::getenv("TOBRISK_PROGRAM");
  if (program == nullptr) return "Tobrisk.exe";
  std::string path = program;
  if (path.empty() || path.front() != '/') return path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

std::string Join(const test_support::TempDir& dir, const std::string& name) {
  return dir.path().string() + "\\" + name;
}

// Whole-file access through the ANSI services, so names outside ASCII keep
// their bytes.
void PutFile(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(file);
  ASSERT_EQ(put, bytes.size());
}

std::string GetFile(const std::string& path) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) {
    bytes.append(block, got);
  }
  CloseHandle(file);
  return bytes;
}

bool FileThere(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ToOem(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  std::string oem(ansi.size() * 2, '\0');
  const int oem_length = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), length, oem.data(),
                                             static_cast<int>(oem.size()), nullptr, nullptr);
  oem.resize(static_cast<std::size_t>(oem_length));
  return oem;
}

std::string SystemText(DWORD code) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string trimmed = text;
  while (!trimmed.empty() &&
         (static_cast<unsigned char>(trimmed.back()) <= ' ' || trimmed.back() == '.')) {
    trimmed.pop_back();
  }
  return trimmed;
}

// The section of Tobrisk.exe that holds its code, as offsets from the image
// start.
struct CodeRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

CodeRange CodeRangeOf(const std::string& program) {
  const std::string image = GetFile(program);
  CodeRange range;
  if (image.size() < sizeof(IMAGE_DOS_HEADER)) return range;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
  range.begin = nt->OptionalHeader.BaseOfCode;
  range.end = range.begin + nt->OptionalHeader.SizeOfCode;
  return range;
}

struct Outcome {
  DWORD exit_code = 0;
  std::string out;
  std::string err;
};

// Starts the program with exactly `command_line` (in the wide form that the
// system keeps; an ANSI one is converted as CreateProcessA converts it) in
// the folder `cwd`, with standard output and standard error going to files
// (or standard output to `out_handle`, which may be null), and waits for it
// to end.
Outcome RunTobrisk(const std::wstring& command_line, const std::string& cwd,
                   std::optional<HANDLE> out_handle = std::nullopt,
                   const std::string& program = ProgramPath()) {
  test_support::TempDir streams;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::string out_path = Join(streams, "out");
  const std::string err_path = Join(streams, "err");
  auto create = [&](const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const HANDLE out = create(out_path);
  const HANDLE err = create(err_path);
  const HANDLE in =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out_handle.value_or(out);
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::wstring line = command_line;
  Outcome outcome;
  if (CreateProcessW(Widened(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     Widened(cwd).c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &outcome.exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  outcome.out = GetFile(out_path);
  outcome.err = GetFile(err_path);
  return outcome;
}

Outcome RunTobrisk(const std::string& command_line, const std::string& cwd,
                   std::optional<HANDLE> out_handle = std::nullopt,
                   const std::string& program = ProgramPath()) {
  return RunTobrisk(Widened(command_line), cwd, out_handle, program);
}

std::string MissingLines(const std::vector<std::string>& arguments) {
  std::string lines = kBannerLine;
  for (const std::string& argument : arguments) {
    lines += "FAILED: File " + argument + " does not exist!\r\n";
  }
  return lines;
}

TEST(TobriskProcess, CommandLinesSplitIntoTheseArguments) {
  const struct {
    const char* command_line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"Tobrisk.exe a.jpg", {"a.jpg"}},
      {"Tobrisk.exe \"dir with blanks\\a b.jpg\" c.jpg", {"dir with blanks\\a b.jpg", "c.jpg"}},
      {"Tobrisk.exe a.jpg \"\" b.jpg", {"a.jpg", "b.jpg"}},
      {"Tobrisk.exe a.jpg \"", {"a.jpg"}},
      {"Tobrisk.exe a.jpg \"b c", {"a.jpg", "b c"}},
      {"Tobrisk.exe x\"y z\"w \"p\"q", {"xy zw", "pq"}},
      {"Tobrisk.exe -a.jpg /b.jpg --", {"-a.jpg", "/b.jpg", "--"}},
      {"Tobrisk.exe *.jpg ?.jpg *", {"*.jpg", "?.jpg", "*"}},
      {"Tobrisk.exe  \t a.jpg\t\tb.jpg \t", {"a.jpg", "b.jpg"}},
      {"\"C:\\Program Files\\Tobrisk.exe\" a.jpg", {"a.jpg"}},
      {"Tobrisk.exe caf\xE9.jpg \xC8\xFD.jpg", {"caf\xE9.jpg", "\xC8\xFD.jpg"}},
  };
  test_support::TempDir dir;  // empty: every argument names a missing file
  for (const auto& c : cases) {
    const Outcome outcome = RunTobrisk(c.command_line, dir.path().string());
    EXPECT_EQ(outcome.exit_code, 0u) << c.command_line;
    EXPECT_EQ(outcome.out, MissingLines(c.arguments)) << c.command_line;
    EXPECT_EQ(outcome.err, "") << c.command_line;
  }
}

TEST(TobriskProcess, StandAlonePairsAndALoneQuoteLeaveNoArgument) {
  test_support::TempDir dir;
  const Outcome outcome = RunTobrisk("Tobrisk.exe \"\" \"\" \"", dir.path().string());
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, kBannerLine +
                             "Use to extract WAV from JPG files.\r\n"
                             "Usage: Tobrisk.exe <filename> , or <filename> <filename> ....\r\n"
                             "Wav files will be saved with following names: "
                             "<input_filename>_<wav_index>.wav\r\n");
}

TEST(TobriskProcess, InputHeldOpenForWritingEndsTheRunWithTheReport) {
  test_support::TempDir dir;
  const std::string wave = test_support::MakeWave(8000, 1, 8, 64);
  // Names outside ASCII show the OEM conversion of the report.
  const std::string first = "first\xE9.jpg";
  const std::string held = "h\xE9ld.jpg";
  const std::string third = "third.jpg";
  for (const std::string& name : {first, held, third}) PutFile(Join(dir, name), wave);
  const HANDLE writer =
      CreateFileA(Join(dir, held).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);

  const Outcome outcome =
      RunTobrisk("Tobrisk.exe " + first + " " + held + " " + third, dir.path().string());
  CloseHandle(writer);

  EXPECT_EQ(outcome.exit_code, 1u);
  // The first input went all the way, the third was never touched.
  const std::string summary = "SUCCESS: Wav files extracted: 1 from " + first + "\r\n";
  EXPECT_EQ(outcome.out.substr(0, kBannerLine.size()), kBannerLine);
  ASSERT_GE(outcome.out.size(), summary.size());
  EXPECT_EQ(outcome.out.substr(outcome.out.size() - summary.size()), summary);
  EXPECT_EQ(GetFile(Join(dir, "first\xE9_1.wav")), wave);
  EXPECT_FALSE(FileThere(Join(dir, "h\xE9ld_1.wav")));
  EXPECT_FALSE(FileThere(Join(dir, "third_1.wav")));

  // "Exception EFOpenError in module Tobrisk.exe at XXXXXXXX." and the
  // message with its full stop, each with CR LF, a blank line, all in the
  // OEM code page.
  const std::string head = "Exception EFOpenError in module Tobrisk.exe at ";
  const std::string tail = ".\r\nCannot open file \"" + Join(dir, held) + "\". " +
                           SystemText(ERROR_SHARING_VIOLATION) + ".\r\n\r\n";
  ASSERT_NE(ToOem(tail), tail) << "the code pages agree; nothing to see";
  ASSERT_EQ(outcome.err.size(), head.size() + 8 + ToOem(tail).size()) << outcome.err;
  EXPECT_EQ(outcome.err.substr(0, head.size()), head);
  EXPECT_EQ(outcome.err.substr(head.size() + 8), ToOem(tail));
  const std::string address = outcome.err.substr(head.size(), 8);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
  const auto offset = static_cast<std::uint32_t>(std::strtoul(address.c_str(), nullptr, 16));
  const CodeRange code = CodeRangeOf(ProgramPath());
  EXPECT_GE(offset, code.begin);
  EXPECT_LT(offset, code.end);
}

TEST(TobriskProcess, PatternsExistByTheirFirstMatch) {
  test_support::TempDir dir;
  PutFile(Join(dir, "photo.jpg"), test_support::MakeWave(8000, 1, 8, 4));
  ASSERT_TRUE(CreateDirectoryA(Join(dir, "sub1").c_str(), nullptr));
  // "sub?" and "*" first match a folder: missing. "ph*.jpg" matches the
  // file: it exists, and opening the pattern is the open error.
  const Outcome outcome = RunTobrisk("Tobrisk.exe sub? * ph*.jpg photo.jpg", dir.path().string());
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out, MissingLines({"sub?", "*"}));
  const std::string tail = ".\r\nCannot open file \"" + Join(dir, "ph*.jpg") + "\". " +
                           SystemText(ERROR_INVALID_NAME) + ".\r\n\r\n";
  const std::string head = "Exception EFOpenError in module Tobrisk.exe at ";
  EXPECT_EQ(outcome.err.substr(0, head.size()), head);
  ASSERT_GE(outcome.err.size(), tail.size());
  EXPECT_EQ(outcome.err.substr(outcome.err.size() - tail.size()), ToOem(tail));
  EXPECT_FALSE(FileThere(Join(dir, "photo_1.wav")));
}

TEST(TobriskProcess, PipeWithoutReaderIsAnInOutError) {
  test_support::TempDir dir;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  CloseHandle(read_end);
  // Output to a pipe is buffered; it is handed on, and fails, at the end.
  const Outcome outcome = RunTobrisk("Tobrisk.exe missing.jpg", dir.path().string(), write_end);
  CloseHandle(write_end);
  EXPECT_EQ(outcome.exit_code, 1u);
  const std::string head = "Exception EInOutError in module Tobrisk.exe at ";
  const std::string tail = ".\r\nI/O error 232.\r\n\r\n";
  ASSERT_EQ(outcome.err.size(), head.size() + 8 + tail.size()) << outcome.err;
  EXPECT_EQ(outcome.err.substr(0, head.size()), head);
  EXPECT_EQ(outcome.err.substr(head.size() + 8), tail);
}

TEST(TobriskProcess, NoStandardOutputHandleFailsTheBanner) {
  test_support::TempDir dir;
  PutFile(Join(dir, "photo.jpg"), test_support::MakeWave(8000, 1, 8, 4));
  // Started under another letter case of its name, the report still names
  // the file as it lies on disk.
  std::string program = ProgramPath();
  program.replace(program.size() - 11, 11, "tOBRISK.EXE");
  const Outcome outcome =
      RunTobrisk("tobrisk photo.jpg", dir.path().string(), HANDLE{nullptr}, program);
  EXPECT_EQ(outcome.exit_code, 1u);
  const std::string head = "Exception EInOutError in module Tobrisk.exe at ";
  const std::string tail = ".\r\nI/O error 105.\r\n\r\n";
  ASSERT_EQ(outcome.err.size(), head.size() + 8 + tail.size()) << outcome.err;
  EXPECT_EQ(outcome.err.substr(0, head.size()), head);
  EXPECT_EQ(outcome.err.substr(head.size() + 8), tail);
  EXPECT_FALSE(FileThere(Join(dir, "photo_1.wav")));
}

// Names with letters that the ANSI code page lacks, as Explorer and a
// Command Prompt hand them on: "płyta.jpg" beside its look-alike
// "plyta.jpg", a Japanese name in a Japanese folder, and one that names
// nothing. Each picture is read by its short name, never the look-alike's.
TEST(TobriskProcess, NamesOutsideTheCodePageReadThePictureNamedByItsShortName) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  test_support::TempDir dir;
  const std::wstring top = Widened(dir.path().string());
  const std::string chosen_wave = test_support::MakeWave(8001, 1, 8, 64);
  const std::string japanese_wave = test_support::MakeWave(8002, 1, 8, 64);
  const std::wstring chosen = top + L"\\p\u0142yta.jpg";
  const std::wstring japan = top + L"\\\u65e5\u672c";
  const std::wstring japanese = japan + L"\\\u65e5\u672c.jpg";
  ASSERT_TRUE(CreateDirectoryW(japan.c_str(), nullptr));
  for (const auto& [path, bytes] :
       {std::pair{chosen, chosen_wave}, std::pair{japanese, japanese_wave},
        std::pair{top + L"\\plyta.jpg", test_support::MakeWave(8003, 1, 8, 64)}}) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
  }
  const std::string chosen_short = ShortNameOf(chosen);
  const std::string japanese_short = ShortNameOf(japan) + "\\" + ShortNameOf(japanese);

  const Outcome outcome =
      RunTobrisk(L"Tobrisk.exe p\u0142yta.jpg \"\u65e5\u672c\\\u65e5\u672c.jpg\" \u0142.jpg",
                 dir.path().string());
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.err, "");
  const auto stem = [](const std::string& name) { return name.substr(0, name.rfind('.')); };
  for (const std::string& line : {"Extracted: " + stem(chosen_short) + "_1.wav\r\n",
                                  "SUCCESS: Wav files extracted: 1 from " + chosen_short + "\r\n",
                                  "Extracted: " + stem(japanese_short) + "_1.wav\r\n",
                                  std::string("FAILED: File ?.jpg does not exist!\r\n")}) {
    EXPECT_NE(outcome.out.find(line), std::string::npos) << line << outcome.out;
  }
  EXPECT_EQ(GetFile(Join(dir, stem(chosen_short) + "_1.wav")), chosen_wave);
  EXPECT_EQ(GetFile(Join(dir, stem(japanese_short) + "_1.wav")), japanese_wave);
  EXPECT_FALSE(FileThere(Join(dir, "plyta_1.wav")));
}

}  // namespace
}  // namespace tobrisk
