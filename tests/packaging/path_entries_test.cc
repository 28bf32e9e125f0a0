#include "path_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrisk::setup {
namespace {

const std::wstring kFolder = L"C:\\Program Files\\Tobrisk";

// Whatever the PATH was, adding the folder and taking it out again gives
// it back to the character.
TEST(PathEntriesTest, AddedEntryComesOutLeavingThePathAsItWas) {
  const std::wstring long_path = [] {
    std::wstring path = L"%SystemRoot%\\system32;%SystemRoot%";
    for (int i = 0; path.size() < 8000; ++i) path += L";C:\\Tools\\Tool " + std::to_wstring(i);
    return path;
  }();
  for (const std::wstring& path :
       {std::wstring(), std::wstring(L"C:\\A"), std::wstring(L"C:\\A;C:\\B"),
        std::wstring(L"C:\\A;"), std::wstring(L";C:\\A"), std::wstring(L"C:\\A;;C:\\B\\"),
        kFolder + L";C:\\A", long_path}) {
    const std::wstring added = WithEntry(path, kFolder);
    ASSERT_TRUE(added.ends_with(kFolder));
    EXPECT_EQ(WithoutEntry(added, kFolder), path) << "PATH: " << path.size() << " characters";
  }
}

TEST(PathEntriesTest, WithEntryAppendsOneEntry) {
  EXPECT_EQ(WithEntry(L"", kFolder), kFolder);
  EXPECT_EQ(WithEntry(L"C:\\A", kFolder), L"C:\\A;" + kFolder);
  EXPECT_EQ(WithEntry(L"C:\\A;", kFolder), L"C:\\A;;" + kFolder);
}

// Only the last entry that is exactly the folder goes, with one separator.
TEST(PathEntriesTest, WithoutEntryTakesOutExactlyThatEntry) {
  struct Case {
    std::wstring path;
    std::optional<std::wstring> rest;
  };
  const Case cases[] = {
      {kFolder, L""},
      {kFolder + L";C:\\A", L"C:\\A"},
      {L"C:\\A;" + kFolder + L";C:\\B", L"C:\\A;C:\\B"},
      {kFolder + L";C:\\A;" + kFolder, kFolder + L";C:\\A"},
      {L"C:\\A", std::nullopt},
      {L"C:\\A;c:\\program files\\tobrisk", std::nullopt},
      {L"C:\\A;" + kFolder + L"\\", std::nullopt},
      {L"C:\\A;" + kFolder + L" 2", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutEntry(c.path, kFolder), c.rest);
}

// An entry that leads to the folder, in any case or with a trailing
// backslash, counts as the folder already on the PATH.
TEST(PathEntriesTest, HasEntryFindsTheFolderAsWindowsNamesIt) {
  EXPECT_TRUE(HasEntry(L"C:\\A;" + kFolder, kFolder));
  EXPECT_TRUE(HasEntry(L"c:\\PROGRAM FILES\\tobrisk\\;C:\\A", kFolder));
  EXPECT_FALSE(HasEntry(L"C:\\A;C:\\Program Files\\Tobrisk 2", kFolder));
  EXPECT_FALSE(HasEntry(L"C:\\A;C:\\Program Files", kFolder));
  EXPECT_FALSE(HasEntry(L"", kFolder));
}

}  // namespace
}  // namespace tobrisk::setup
