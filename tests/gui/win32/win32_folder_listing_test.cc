// The Win32 listing's names for entries whose own names the ANSI code page
// cannot hold. The fixture's names are made with the wide functions, as
// Explorer or a camera's import would make them; the ANSI names are those
// of code page 1252, where "é" is \351 and "ó" \363.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "gui/folder_listing.h"
#include "gui/folder_walk.h"
#include "gui/win32/win32_entry_names.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk {

void PrintTo(const FolderEntry& entry, std::ostream* out) {
  *out << '{' << ::testing::PrintToString(entry.name) << ", " << static_cast<int>(entry.kind)
       << ", " << ::testing::PrintToString(entry.long_name) << '}';
}

namespace {

using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::ShortNameOf;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::Widened;
using ::tobrisk::test_support::WriteWide;
using Paths = std::vector<std::string>;

std::string Inside(std::string folder, std::initializer_list<std::string> names) {
  for (const std::string& name : names) folder += '\\' + name;
  return folder;
}

// A picture's bytes: a recording whose rate tells the pictures apart.
std::string Picture(std::uint32_t rate) { return "\xFF\xD8 photo " + MakeWave(rate, 1, 8, 16); }

// The names chosen for an entry, by its own name and its short name.
TEST(Win32EntryNames, AnEntryIsTakenByANameThatOpensIt) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  const struct {
    const wchar_t* own;
    const wchar_t* short_name;
    FolderEntry entry;
  } cases[] = {
      {L"a.jpg", L"", {"a.jpg", EntryKind::kOther, ""}},
      // The code page holds it: the own name, whatever the short one.
      {L"caf\u00e9.jpg", L"CAF_~1.JPG", {"caf\351.jpg", EntryKind::kOther, ""}},
      {L"\u5199\u771f.jpg", L"5199~1.JPG", {"5199~1.JPG", EntryKind::kOther, "??.jpg"}},
      {L"x\U0001F642.jpeg", L"X~1.JPE", {"X~1.JPE", EntryKind::kOther, "x??.jpeg"}},
      // Never a look-alike ("Lódz.jpg"), not even in the name shown.
      {L"\u0141\u00f3d\u017a.jpg", L"ODZ~1.JPG", {"ODZ~1.JPG", EntryKind::kOther, "?\363d?.jpg"}},
      // No short name that opens it (short names turned off, or one the
      // code page lacks as well): the own name with its "?".
      {L"\u5199\u771f.jpg", L"", {"??.jpg", EntryKind::kOther, ""}},
      {L"\u5199\u771f.jpg", L"\u5199~1.JPG", {"??.jpg", EntryKind::kOther, ""}},
      {L"\u0141\u00f3d\u017a.jpg", L"", {"?\363d?.jpg", EntryKind::kOther, ""}},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW found = {};
    wcscpy(found.cFileName, c.own);
    wcscpy(found.cAlternateFileName, c.short_name);
    EXPECT_EQ(EntryOf(found), c.entry) << c.entry.name;
  }
}

class Win32FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names below are chosen for the code page a Western system has.
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
    ASSERT_TRUE(CreateDirectoryW(Widened(lib_).c_str(), nullptr));
  }

  // Makes the file `name` in lib with `bytes`; its wide path.
  std::wstring Make(const std::wstring& name, std::string_view bytes) {
    std::wstring path = Widened(lib_) + L"\\" + name;
    EXPECT_TRUE(WriteWide(path, bytes)) << GetLastError();
    return path;
  }

  TempDir dir_;
  const std::string lib_ = dir_ / "lib";
};

TEST_F(Win32FolderListingTest, PicturesNamedOutsideTheCodePageAreTakenByTheirShortNames) {
  // Japanese, an emoji (two UTF-16 units; "x.jpeg" shortens to ".JPE"),
  // and Polish letters that the code page would show by look-alikes, so
  // that "Łódź.jpg" would pass for the other picture "Lódz.jpg".
  const std::wstring japanese = Make(L"\u5199\u771f.jpg", Picture(8001));
  const std::wstring emoji = Make(L"x\U0001F642.jpeg", Picture(8002));
  const std::wstring polish = Make(L"\u0141\u00f3d\u017a.jpg", Picture(8003));
  Make(L"L\u00f3dz.jpg", Picture(8004));
  Make(L"caf\u00e9.jpg", Picture(8005));
  // No pictures: the own names do not end in ".jpg", whatever the short
  // names or look-alikes end in ("full.jpg", "A~~~~0I5.JP_").
  Make(L"\uff46\uff55\uff4c\uff4c.\uff4a\uff50\uff47", Picture(8006));
  Make(L"a.jp\u5199", Picture(8007));

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(PlatformFolderListing().List(lib_, &entries).ok());
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  std::vector<FolderEntry> expected{
      {ShortNameOf(japanese), EntryKind::kFile, "??.jpg"},
      {ShortNameOf(emoji), EntryKind::kFile, "x??.jpeg"},
      {ShortNameOf(polish), EntryKind::kFile, "?\363d?.jpg"},
      {"L\363dz.jpg", EntryKind::kFile, ""},
      {"caf\351.jpg", EntryKind::kFile, ""},
      {ShortNameOf(Widened(lib_) + L"\\\uff46\uff55\uff4c\uff4c.\uff4a\uff50\uff47"),
       EntryKind::kFile, "????.???"},
      {ShortNameOf(Widened(lib_) + L"\\a.jp\u5199"), EntryKind::kFile, "a.jp?"},
  };
  std::sort(expected.begin(), expected.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  EXPECT_EQ(entries, expected);

  // In the order of the names the user sees, each path opens its own
  // picture.
  const Paths files = ExpandFolders({lib_}, PlatformFolderListing()).files;
  const Paths in_order{
      Inside(lib_, {ShortNameOf(japanese)}), Inside(lib_, {ShortNameOf(polish)}),
      Inside(lib_, {"caf\351.jpg"}),         Inside(lib_, {"L\363dz.jpg"}),
      Inside(lib_, {ShortNameOf(emoji)}),
  };
  ASSERT_EQ(files, in_order);
  const std::uint32_t rates[] = {8001, 8003, 8005, 8004, 8002};
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(ReadFile(files[i]), Picture(rates[i])) << files[i];
  }

  // The recording is saved beside the picture, named after the short name.
  RecordingSink sink;
  EXPECT_EQ(ExtractFromFile(files[0], sink), 1);
  const std::string short_name = ShortNameOf(japanese);
  const std::string output = short_name.substr(0, short_name.find('.')) + "_1.wav";
  EXPECT_EQ(ReadFile(Inside(lib_, {output})), MakeWave(8001, 1, 8, 16));
}

TEST_F(Win32FolderListingTest, FoldersNamedOutsideTheCodePageAreWalkedThroughTheirShortNames) {
  const std::wstring trip = Widened(lib_) + L"\\\u65c5\u884c";
  const std::wstring smile = trip + L"\\\U0001F642";
  ASSERT_TRUE(CreateDirectoryW(trip.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(smile.c_str(), nullptr));
  EXPECT_TRUE(WriteWide(trip + L"\\IMG_1.jpg", Picture(8001))) << GetLastError();
  EXPECT_TRUE(WriteWide(smile + L"\\deep.jpg", Picture(8002))) << GetLastError();

  const Paths files = ExpandFolders({lib_}, PlatformFolderListing()).files;
  const std::string trip_short = Inside(lib_, {ShortNameOf(trip)});
  ASSERT_EQ(files, (Paths{Inside(trip_short, {"IMG_1.jpg"}),
                          Inside(trip_short, {ShortNameOf(smile), "deep.jpg"})}));
  EXPECT_EQ(ReadFile(files[0]), Picture(8001));
  EXPECT_EQ(ReadFile(files[1]), Picture(8002));
}

// Without a short name the picture keeps its place in the run, and the
// core's open error names it, as for any picture that cannot be opened.
TEST_F(Win32FolderListingTest, APictureWithoutANameThatOpensItIsTheOpenError) {
  Make(L"\u5199\u771f.jpg", Picture(8001));
  const std::string path = Inside(lib_, {"??.jpg"});
  RecordingSink sink;
  try {
    ExtractFromFile(path, sink);
    ADD_FAILURE() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message().rfind("Cannot open file \"" + path + "\". ", 0), 0u)
        << failure.Message();
  }
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"FileStarted:" + path}));
}

}  // namespace
}  // namespace tobrisk
