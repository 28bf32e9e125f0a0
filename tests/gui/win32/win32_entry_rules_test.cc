// The Win32 folder listing's decisions, as tables over fixed find data,
// error codes and code pages: what real Windows answers (cloud
// placeholders, junctions, devices, an empty drive root, a double-byte
// code page) does not all happen under Wine.
#include "gui/win32/win32_entry_rules.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "gui/folder_walk.h"
#include "gui/win32/win32_entry_names.h"

namespace tobrisk {
namespace {

constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kLink = FILE_ATTRIBUTE_REPARSE_POINT;
constexpr DWORD kCloudTag = 0x9000001Au;  // IO_REPARSE_TAG_CLOUD

WIN32_FIND_DATAW Found(const wchar_t* name, DWORD attributes, DWORD tag = 0,
                       const wchar_t* short_name = L"") {
  WIN32_FIND_DATAW found = {};
  found.dwFileAttributes = attributes;
  found.dwReserved0 = tag;
  wcscpy(found.cFileName, name);
  wcscpy(found.cAlternateFileName, short_name);
  return found;
}

TEST(Win32EntryRules, KindsOfEntriesAsTheSystemDescribesThem) {
  const struct {
    const char* what;
    DWORD attributes;
    DWORD tag;
    bool leads_to_file;
    EntryKind kind;
  } cases[] = {
      {"a file", FILE_ATTRIBUTE_ARCHIVE, 0, false, EntryKind::kFile},
      {"a folder", kFolder, 0, false, EntryKind::kFolder},
      {"a folder's tag without a reparse point", kFolder, IO_REPARSE_TAG_SYMLINK, false,
       EntryKind::kFolder},
      {"a folder's symbolic link", kFolder | kLink, IO_REPARSE_TAG_SYMLINK, true,
       EntryKind::kOther},
      {"a junction", kFolder | kLink, IO_REPARSE_TAG_MOUNT_POINT, true, EntryKind::kOther},
      {"Wine's link to a folder", kFolder | kLink, 0, true, EntryKind::kOther},
      // OneDrive's placeholders: the cloud tag with any of its flag bits.
      {"a cloud folder", kFolder | kLink, kCloudTag, false, EntryKind::kFolder},
      {"a cloud folder, flags 1", kFolder | kLink, 0x9000101Au, false, EntryKind::kFolder},
      {"a cloud folder, flags F", kFolder | kLink, 0x9000F01Au, false, EntryKind::kFolder},
      {"a cloud folder, offline", kFolder | kLink | FILE_ATTRIBUTE_OFFLINE, 0x9000701Au, false,
       EntryKind::kFolder},
      {"not the cloud's tag", kFolder | kLink, 0x9000001Bu, false, EntryKind::kOther},
      {"not the cloud's tag either", kFolder | kLink, 0x8000001Au, false, EntryKind::kOther},
      {"a cloud file", FILE_ATTRIBUTE_ARCHIVE | kLink, kCloudTag, false, EntryKind::kFile},
      // A file's symbolic link counts by what it leads to.
      {"a link to a file", kLink, IO_REPARSE_TAG_SYMLINK, true, EntryKind::kFile},
      {"a link to a folder or nothing", kLink, IO_REPARSE_TAG_SYMLINK, false, EntryKind::kOther},
      {"a deduplicated file", kLink, 0x80000013u, false, EntryKind::kFile},
      // A device (CON, a named pipe) is never a picture, whatever its name.
      {"a device", FILE_ATTRIBUTE_DEVICE, 0, true, EntryKind::kOther},
      {"a device, marked normal", FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_NORMAL, 0, true,
       EntryKind::kOther},
  };
  for (const auto& c : cases) {
    const WIN32_FIND_DATAW found = Found(L"a.jpg", c.attributes, c.tag);
    int asked = 0;
    EXPECT_EQ(KindOfEntry(found,
                          [&] {
                            ++asked;
                            return c.leads_to_file;
                          }),
              c.kind)
        << c.what;
    // Where a link leads is asked only of a file's symbolic link.
    const bool file_link = c.attributes == kLink && c.tag == IO_REPARSE_TAG_SYMLINK;
    EXPECT_EQ(asked, file_link ? 1 : 0) << c.what;
  }
}

TEST(Win32EntryRules, AFolderWithoutAnyEntryIsNoFailure) {
  // An empty drive root has no "." entry: the first search finds nothing.
  EXPECT_TRUE(StatusOfFailedFirstSearch(ERROR_FILE_NOT_FOUND).ok());
  for (const DWORD error :
       {DWORD{ERROR_PATH_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_NOT_READY}}) {
    const IoStatus status = StatusOfFailedFirstSearch(error);
    EXPECT_FALSE(status.ok()) << error;
    EXPECT_EQ(status.code(), static_cast<int>(error));
  }
}

// Code page 932 (Shift JIS): bytes 0x81 to 0x9F and 0xE0 to 0xFC lead a
// two-byte character, whose second byte may be that of "\".
std::size_t ShiftJisStep(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return lead && at + 1 < text.size() ? at + 2 : at + 1;
}

TEST(Win32EntryRules, NamesJoinTheirFolderByCharacters) {
  const struct {
    const char* folder;
    CharacterStep step;
    const char* joined;
  } cases[] = {
      {"lib", SingleByteStep, "lib\\a.jpg"},
      {"lib\\", SingleByteStep, "lib\\a.jpg"},
      {"lib/", SingleByteStep, "lib/a.jpg"},
      {"", SingleByteStep, "a.jpg"},
      // A drive's current folder: "D:a.jpg", not the root's "D:\a.jpg".
      {"D:", SingleByteStep, "D:a.jpg"},
      {"D:\\", SingleByteStep, "D:\\a.jpg"},
      // "表" is 0x95 0x5C: a folder named so does not end in a separator.
      {"C:\\\x95\x5C", ShiftJisStep, "C:\\\x95\x5C\\a.jpg"},
      {"C:\\\x95\x5C\\", ShiftJisStep, "C:\\\x95\x5C\\a.jpg"},
      {"C:\\x\x95\x5C", ShiftJisStep, "C:\\x\x95\x5C\\a.jpg"},
      // In a single-byte code page the same bytes end in "\".
      {"C:\\\x95\x5C", SingleByteStep,
       "C:\\\x95\x5C"
       "a.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinInFolder(c.folder, "a.jpg", c.step), c.joined) << c.folder;
  }
}

// A folder "top" whose entries are fixed find data in a given order, taken
// as the Win32 listing takes each entry.
class FoundListing final : public FolderListing {
 public:
  explicit FoundListing(std::vector<WIN32_FIND_DATAW> found) : found_(std::move(found)) {}
  bool IsFolder(const std::string& path) override { return path == "top"; }
  IoStatus List(const std::string&, std::vector<FolderEntry>* entries) override {
    entries->clear();
    for (const WIN32_FIND_DATAW& found : found_) {
      FolderEntry entry = EntryOf(found);
      entry.kind = KindOfEntry(found, [] { return true; });
      entries->push_back(std::move(entry));
    }
    return IoStatus();
  }
  std::string Join(const std::string& folder, const std::string& name) override {
    return JoinInFolder(folder, name, SingleByteStep);
  }
  std::string FullPath(const std::string& path) override { return path; }

 private:
  std::vector<WIN32_FIND_DATAW> found_;
};

TEST(Win32EntryRules, PicturesThatTheCodePageShowsAlikeKeepOneOrder) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  // All three show as "??.jpg"; their short names tell them apart.
  std::vector<WIN32_FIND_DATAW> found{
      Found(L"\u6771\u4eac.jpg", FILE_ATTRIBUTE_ARCHIVE, 0, L"6771~1.JPG"),
      Found(L"\u5199\u771f.jpg", FILE_ATTRIBUTE_ARCHIVE, 0, L"5199~1.JPG"),
      Found(L"\u65e5\u672c.jpg", FILE_ATTRIBUTE_ARCHIVE, 0, L"65E5~1.JPG"),
  };
  // The short names' natural order: 65, then 5199, then 6771.
  const std::vector<std::string> in_order{"top\\65E5~1.JPG", "top\\5199~1.JPG", "top\\6771~1.JPG"};
  std::vector<int> order{0, 1, 2};
  do {
    std::vector<WIN32_FIND_DATAW> listed;
    listed.reserve(order.size());
    for (const int i : order) listed.push_back(found[static_cast<std::size_t>(i)]);
    FoundListing listing(listed);
    EXPECT_EQ(ExpandFolders({"top"}, listing).files, in_order)
        << "listed " << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace tobrisk
