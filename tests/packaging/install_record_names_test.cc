#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_folder.h"
#include "shipped_files.h"

namespace tobrisk::setup {
namespace {

// A record is acted on only when every name in it is one of ours, written
// plainly; one name that reaches elsewhere makes the whole record foreign.
TEST(InstallRecordNamesTest, OnlyPlainNamesOfOursMakeARecordOurs) {
  struct Case {
    std::vector<std::wstring> names;
    bool ours;
  };
  const std::vector<std::wstring> shipped(kShippedNames.begin(), kShippedNames.end());
  std::vector<std::wstring> all = shipped;
  all.emplace_back(kUninstallerName);
  all.emplace_back(L"Tobrisk.exe");  // an earlier version's place of the console program
  const auto with = [&](const wchar_t* name) {
    std::vector<std::wstring> names = shipped;
    names.emplace_back(name);
    return names;
  };
  const Case cases[] = {
      {{}, true},
      {all, true},
      {{L"readme.TXT", L"BIN\\tobrisk.EXE"}, true},  // Windows' names are without case
      {with(L"..\\..\\important.txt"), false},
      {with(L"..\\..\\Users\\me\\thesis.txt"), false},
      {with(L"..\\README.txt"), false},
      {with(L"bin\\..\\README.txt"), false},
      {with(L".\\README.txt"), false},
      {with(L"C:\\Windows\\win.ini"), false},
      {with(L"C:README.txt"), false},
      {with(L"\\README.txt"), false},
      {with(L"\\\\server\\share\\README.txt"), false},
      {with(L"\\\\?\\C:\\README.txt"), false},
      {with(L"README.txt:secret"), false},  // an alternate data stream
      {with(L"bin/Tobrisk.exe"), false},
      {with(L"README.txt."), false},  // Windows drops the dot: another name for README.txt
      {with(L"README.txt "), false},
      {with(L"bin\\\\Tobrisk.exe"), false},
      {with(L"sub\\README.txt"), false},  // a folder part that is not ours
      {with(L"notes.txt"), false},        // plain, but not ours
      {with(L"TOBRIS~1.EXE"), false},     // a short name is another spelling
      // The start of one of our names is not that name (alone: beside the
      // whole name it would also be a name twice).
      {{L"README"}, false},
      {{L"bin"}, false},
      {{L"Tob"}, false},
      {{L"bin\\Tobrisk"}, false},
      {with(L""), false},
      {{L"README.txt", L"readme.txt"}, false},  // twice
  };
  for (const Case& c : cases) {
    std::wstring shown;
    for (const std::wstring& name : c.names) shown += name + L"|";
    EXPECT_EQ(OnlyOurNames(c.names), c.ours) << std::string(shown.begin(), shown.end());
  }
}

TEST(InstallRecordNamesTest, EveryShippedNameIsPlainAndOurs) {
  for (std::wstring_view name : kShippedNames) {
    EXPECT_TRUE(IsPlainRelativeName(name) && IsOurName(name));
  }
  EXPECT_TRUE(IsOurName(kUninstallerName));
  EXPECT_FALSE(IsOurName(kRecordName));  // the record never names itself
}

TEST(InstallFolderTest, RootsAndPartialPathsAreRefused) {
  struct Case {
    const wchar_t* folder;
    bool refused;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Tobrisk", false},
      {L"C:\\Tools\\Tobrisk", false},
      {L"D:\\T", false},
      {L"\\\\server\\share\\Tobrisk", false},
      {L"C:\\", true},
      {L"C:", true},
      {L"c:\\\\", true},
      {L"\\\\server\\share", true},
      {L"\\\\server\\share\\", true},
      {L"\\\\server", true},
      {L"\\\\?\\C:\\Tools\\Tobrisk", true},
      {L"\\\\.\\PhysicalDrive0", true},
      {L"\\\\.\\C:\\Tools", true},  // a device path to a drive's folder
      {L"\\\\\\share\\x", true},    // a share without a server
      {L"c:\\Tools", false},        // GetFullPathNameW keeps a lower-case drive
      {L"Tools\\Tobrisk", true},
      {L"C:Tools", true},
      {L"", true},
  };
  for (const Case& c : cases) {
    const std::wstring folder = c.folder;
    EXPECT_EQ(!InstallFolderRefusal(folder).empty(), c.refused)
        << std::string(folder.begin(), folder.end());
  }
}

}  // namespace
}  // namespace tobrisk::setup
