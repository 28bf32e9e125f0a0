// The ANSI names of wide ones, by which every name from outside (command
// lines, drops, the open dialog) and every folder's entry is taken. The
// fixture's names are made with the wide functions, as Explorer or a
// camera's import would make them; the ANSI names are those of code page
// 1252, where "é" is \351 and "ł" is missing ("l" is its look-alike).
#include "platform/win32/ansi_names.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::ShortNameOf;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteWide;

class AnsiNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  }
};

// One name's rule, over the names that the system may answer with.
TEST_F(AnsiNamesTest, ANameIsItsOwnWhereExactElseItsShortNameElseItsOwnWithQuestionMarks) {
  const struct {
    const wchar_t* own;
    const wchar_t* short_name;
    const char* ansi;
  } cases[] = {
      {L"a.jpg", L"", "a.jpg"},
      {L"caf\u00e9.jpg", L"CAF_~1.JPG", "caf\351.jpg"},  // the code page holds it
      {L"p\u0142yta.jpg", L"PYTA~1.JPG", "PYTA~1.JPG"},  // never the look-alike "plyta.jpg"
      {L"\u65e5\u672c.jpg", L"65E5~1.JPG", "65E5~1.JPG"},
      {L"p\u0142yta.jpg", L"", "p?yta.jpg"},             // no short name: opens nothing
      {L"\u65e5\u672c.jpg", L"\u65e5~1.JPG", "??.jpg"},  // nor one the code page holds
      {L"x\U0001F642.jpg", L"", "x??.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiNameOf(c.own, c.short_name), c.ansi) << c.ansi;
}

// Whole paths, name by name, over a fixture: "płyta.jpg" beside its
// look-alike "plyta.jpg", and a Japanese folder with a Japanese picture.
TEST_F(AnsiNamesTest, EachNameOfAPathIsTakenByANameThatOpensIt) {
  TempDir dir;
  const std::string top = dir.path().string();
  const std::wstring wide_top = WideOf(top);
  const std::wstring chosen = wide_top + L"\\p\u0142yta.jpg";
  const std::wstring japan = wide_top + L"\\\u65e5\u672c";
  const std::wstring japanese = japan + L"\\\u65e5\u672c.jpg";
  EXPECT_TRUE(WriteWide(chosen, "chosen")) << GetLastError();
  EXPECT_TRUE(WriteWide(wide_top + L"\\plyta.jpg", "look-alike")) << GetLastError();
  EXPECT_TRUE(WriteWide(wide_top + L"\\caf\u00e9.jpg", "cafe")) << GetLastError();
  ASSERT_TRUE(CreateDirectoryW(japan.c_str(), nullptr));
  EXPECT_TRUE(WriteWide(japanese, "japanese")) << GetLastError();
  const std::string chosen_short = ShortNameOf(chosen);
  const std::string japan_short = ShortNameOf(japan);
  const std::string japanese_short = ShortNameOf(japanese);

  const struct {
    std::wstring wide;
    std::string ansi;
    const char* bytes;  // what the ANSI path opens; null: nothing
  } cases[] = {
      {wide_top + L"\\caf\u00e9.jpg", top + "\\caf\351.jpg", "cafe"},
      {chosen, top + "\\" + chosen_short, "chosen"},
      {wide_top + L"/p\u0142yta.jpg", top + "/" + chosen_short, "chosen"},
      {japanese, top + "\\" + japan_short + "\\" + japanese_short, "japanese"},
      {japan + L"\\", top + "\\" + japan_short + "\\", nullptr},
      // Nothing there, or a pattern, which is never looked up: "?" for
      // each character the code page lacks.
      {wide_top + L"\\\u0142.jpg", top + "\\?.jpg", nullptr},
      {wide_top + L"\\p\u0142*.jpg", top + "\\p?*.jpg", nullptr},
      // The search's other wildcards: "<" for "*", ">" for "?", a quote
      // for a dot; on Windows each pattern here would find "płyta.jpg"
      // (Wine 8's search takes ">" alone as a wildcard).
      {wide_top + L"\\p\u0142<.jpg", top + "\\p?<.jpg", nullptr},
      {wide_top + L"\\p\u0142>ta.jpg", top + "\\p?>ta.jpg", nullptr},
      {wide_top + L"\\p\u0142yta\"jpg", top + "\\p?yta\"jpg", nullptr},
      {wide_top + L"\\\u0142\\a.jpg", top + "\\?\\a.jpg", nullptr},
  };
  for (const auto& c : cases) {
    const std::string ansi = AnsiPathOf(c.wide);
    EXPECT_EQ(ansi, c.ansi);
    if (c.bytes != nullptr) {
      EXPECT_EQ(ReadFile(ansi), c.bytes) << ansi;
    }
  }

  // Relative to the current folder, and on a drive without a separator
  // ("C:name", relative to the drive's current folder).
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(wide_top.c_str()));
  const std::string relative = AnsiPathOf(L"p\u0142yta.jpg");
  const std::string drive = AnsiPathOf(wide_top.substr(0, 2) + L"p\u0142yta.jpg");
  SetCurrentDirectoryW(before);
  EXPECT_EQ(relative, chosen_short);
  EXPECT_EQ(drive, top.substr(0, 2) + chosen_short);
}

}  // namespace
}  // namespace tobrisk
