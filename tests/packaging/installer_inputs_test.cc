// What the installer makes of the folders and PATH entries that a careless
// or hostile user gives it: which folders it takes, which /D= it reads,
// and which PATH entries lead to its folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "folder_option.h"
#include "install_folder.h"
#include "path_entries.h"

namespace tobrisk::setup {
namespace {

std::string Shown(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A folder whose name would change what its PATH entry means, or that
// Windows would take for another, is refused like a root.
TEST(InstallFolderInputsTest, NamesThatChangeThePathEntryAreRefused) {
  struct Case {
    const wchar_t* folder;
    bool refused;
  };
  const Case cases[] = {
      {L"C:\\Users\\Public;x", true},  // the PATH would hold C:\Users\Public and x\bin
      {L"C:\\Tools;\\Tobrisk", true},
      {L"C:\\100%\\Tobrisk", true},  // %...% is expanded in a REG_EXPAND_SZ PATH
      {L"C:\\a%windir%b\\Tobrisk", true},
      {L"C:\\Tools\\\"Tobrisk\"", true},  // Windows drops the quotes
      {L"C:\\Tools\\Tobrisk:stream", true},
      {L"C:\\Tools\\Tob*", true},
      {L"C:\\Tools\\Tob\tbrisk", true},
      {L"C:\\Tools\\Tobrisk.", true},  // the same folder as C:\Tools\Tobrisk
      {L"C:\\Tools \\Tobrisk", true},
      {L"C:\\Tools\\\\Tobrisk", true},
      {L"\\\\server\\share\\a;b", true},
      {L"C:\\Tools\\Tobrisk 1.0 (x86), [test] & more", false},
      {L"C:\\Tools\\.Tobrisk", false},
      {L"C:\\Programme\\Tobrisk\u00e9\u65e5\u672c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!InstallFolderRefusal(c.folder).empty(), c.refused) << Shown(c.folder);
  }
}

// The longest installed path, "<folder>\Tobrisk GUI.exe" or
// "<folder>\bin\Tobrisk.exe", must fit in 259 characters.
TEST(InstallFolderInputsTest, FolderWhoseInstalledPathsDoNotFitIsRefused) {
  const auto folder_of = [](std::size_t length) {
    std::wstring folder = L"C:\\";
    while (folder.size() < length) folder += folder.size() % 100 == 99 ? L'\\' : L'a';
    if (folder.back() == L'\\') folder.back() = L'b';
    return folder;
  };
  EXPECT_EQ(InstallFolderRefusal(folder_of(243)), L"");
  EXPECT_NE(InstallFolderRefusal(folder_of(244)), L"");
  EXPECT_NE(InstallFolderRefusal(folder_of(350)), L"");
  EXPECT_NE(InstallFolderRefusal(folder_of(40000)), L"");
  EXPECT_EQ(InstallFolderRefusal(folder_of(243) + L"\\"), L"");  // a backslash at the end
}

// The folder as given, before it is made full: a path that Windows would
// take relative to a current folder is no full path.
TEST(InstallFolderInputsTest, GivenFolderMustBeAFullPath) {
  struct Case {
    const wchar_t* folder;
    bool refused;
  };
  const Case cases[] = {
      {L"C:\\Tools\\Tobrisk", false},
      {L"C:\\Tools\\..\\Tobrisk", false},
      {L"\\\\server\\share\\T", false},
      {L"Tob", true},
      {L"C:Tob", true},
      {L"C:", true},
      {L"\\Tools\\Tobrisk", true},
      {L".\\Tobrisk", true},
      {L"C:/Tools/Tobrisk", true},
      {L"", true},
      {L" C:\\Tools", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!GivenFolderRefusal(c.folder).empty(), c.refused) << Shown(c.folder);
  }
}

TEST(FolderOptionTest, EveryFormOfDIsReadAndNoneIsPassedOver) {
  struct Case {
    const wchar_t* line;
    std::optional<std::wstring> folder;
  };
  const Case cases[] = {
      {L"setup.exe", std::nullopt},
      {L"\"C:\\Down loads\\setup.exe\" /S", std::nullopt},
      {L"setup.exe /S /D=C:\\My Tools", L"C:\\My Tools"},
      {L"\"C:\\x\\setup.exe\" /S /D=C:\\My Tools\\", L"C:\\My Tools\\"},
      {L"setup.exe /S /D=C:\\My Tools  ", L"C:\\My Tools"},    // a script's blanks at the end
      {L"setup.exe /S \"/D=C:\\My Tools\"", L"C:\\My Tools"},  // Wine, PowerShell
      {L"setup.exe \"/D=C:\\My Tools\" /S", L"C:\\My Tools"},
      {L"setup.exe /S /D=\"C:\\My Tools\"", L"C:\\My Tools"},
      {L"setup.exe /D=Tob", L"Tob"},  // for the installer to refuse, not to pass over
      {L"setup.exe /D=", L""},
      {L"setup.exe /S /D=C:\\A /D=C:\\B", L"C:\\A /D=C:\\B"},  // NSIS's rule: the rest
      {L"setup.exe /S/D=C:\\A", std::nullopt},                 // not an argument of its own
      {L"setup.exe /d=C:\\A", std::nullopt},                   // NSIS's /D is upper case
      {L"\"C:\\a /D=b\\setup.exe\" /S", std::nullopt},         // in the program's name
      {L"setup.exe \"/X=a /D=b\" /S", std::nullopt},           // inside another argument
      {L"setup.exe \"/D=C:\\My Tools", L"C:\\My Tools"},       // an unclosed quote
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOption(c.line), c.folder) << Shown(c.line);
  }
}

// An entry leads to the folder once resolved as the system resolves it;
// the resolver here stands for the system's expansion and long names.
TEST(PathEntriesInputsTest, QuotedExpandedAndShortEntriesLeadToTheFolder) {
  const std::wstring bin = L"C:\\Program Files\\Tobrisk\\bin";
  const auto resolve = [](const std::wstring& entry) {
    if (entry == L"%ProgramFiles%\\Tobrisk\\bin")
      return std::wstring(L"C:\\Program Files\\Tobrisk\\bin");
    if (entry == L"C:\\PROGRA~1\\Tobrisk\\bin")
      return std::wstring(L"C:\\Program Files\\Tobrisk\\bin");
    return entry;
  };
  EXPECT_TRUE(HasEntry(L"C:\\A;\"C:\\Program Files\\Tobrisk\\bin\"", bin));
  EXPECT_TRUE(HasEntry(L"\"c:\\program files\\tobrisk\\bin\\\";C:\\A", bin));
  EXPECT_TRUE(HasEntry(L"C:\\A;\"C:\\Program Files\"\\Tobrisk\\bin", bin));
  EXPECT_TRUE(HasEntry(L"C:\\A;%ProgramFiles%\\Tobrisk\\bin", bin, resolve));
  EXPECT_TRUE(HasEntry(L"C:\\PROGRA~1\\Tobrisk\\bin;C:\\A", bin, resolve));
  EXPECT_TRUE(HasEntry(L"\"C:\\PROGRA~1\\Tobrisk\\bin\"", bin, resolve));
  EXPECT_FALSE(HasEntry(L"C:\\A;%ProgramFiles%\\Tobrisk\\bin", bin));
  EXPECT_FALSE(HasEntry(L"C:\\A;\"\";C:\\Program Files\\Tobrisk", bin, resolve));
  EXPECT_FALSE(HasEntry(L"\"C:\\Program Files\\Tobrisk\\bin 2\"", bin, resolve));
}

// A 32-bit installer sees %ProgramFiles% as the 32-bit program folder;
// the PATH of all users is expanded for the system's own programs.
TEST(PathEntriesInputsTest, ProgramFoldersAreThoseOfTheSystemsOwnPrograms) {
  struct Case {
    const wchar_t* entry;
    bool native;
    const wchar_t* named;
  };
  const Case cases[] = {
      {L"%ProgramFiles%\\Tobrisk\\bin", true, L"%ProgramW6432%\\Tobrisk\\bin"},
      {L"%PROGRAMFILES%\\T;%programfiles%\\U", true, L"%ProgramW6432%\\T;%ProgramW6432%\\U"},
      {L"%CommonProgramFiles%\\T", true, L"%CommonProgramW6432%\\T"},
      {L"%ProgramFiles(x86)%\\Tobrisk\\bin", true, L"%ProgramFiles(x86)%\\Tobrisk\\bin"},
      {L"%ProgramFiles%\\Tobrisk\\bin", false, L"%ProgramFiles%\\Tobrisk\\bin"},
      {L"C:\\Tools", true, L"C:\\Tools"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithNativeProgramFolders(c.entry, c.native), c.named) << Shown(c.entry);
  }
}

}  // namespace
}  // namespace tobrisk::setup
