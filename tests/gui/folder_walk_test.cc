#include "gui/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "gui/name_order.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;
using Paths = std::vector<std::string>;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// `names` joined with the system's separator.
std::string Inside(std::string folder, std::initializer_list<const char*> names) {
  for (const char* name : names) folder += kSeparator + std::string(name);
  return folder;
}

TEST(NameOrder, NamesComeInTheFileManagersNaturalOrder) {
  // Each pair in the order a user sees them.
  const struct {
    const char* first;
    const char* second;
  } pairs[] = {
      {"IMG_9.jpg", "IMG_10.jpg"},  // numbers by value
      {"IMG_0009.jpg", "IMG_0010.jpg"},
      {"Trip 2", "Trip 10"},
      {"img_2.jpg", "IMG_3.jpg"},  // letters without regard to case
      {"a.jpg", "Z.jpg"},          // up to the end of the range of capitals
      {"_b.jpg", "A.jpg"},         // and from its start
      {"apple.jpg", "Banana.jpg"},
      {"a1b2.jpg", "a1b10.jpg"},  // every run of digits counts
      {"x99999999999999999999999.jpg", "x100000000000000000000000.jpg"},  // no overflow
      {"photo.jpg", "photo1.jpg"},  // the dot before digits and letters
      {"photo.jpg", "photoa.jpg"},
      {"_a.jpg", "a.jpg"},
      {"a.jpg", "ab.jpg"},                 // a name before its longer forms
      {"Trip", "Trip 2"},                  // even when one ends where the other goes on
      {"1.jpg", "01.jpg"},                 // equal but for zeros: fewer first
      {"01.jpg", "1a.jpg"},                // zeros only where all else is equal
      {"1_01.jpg", "01_1.jpg"},            // the first run whose zeros differ decides
      {"A.jpg", "a.jpg"},                  // equal but for case: by bytes
      {"z.jpg", "\xc3\xa9t\xc3\xa9.jpg"},  // other bytes by their value
  };
  for (const auto& pair : pairs) {
    EXPECT_TRUE(NameBefore(pair.first, pair.second)) << pair.first << " / " << pair.second;
    EXPECT_FALSE(NameBefore(pair.second, pair.first)) << pair.second << " / " << pair.first;
    EXPECT_FALSE(NameBefore(pair.first, pair.first)) << pair.first;
  }
}

// A whole folder's names, shuffled, always sort into the same order.
TEST(NameOrder, SortingGivesOneOrderWhateverTheSystemListed) {
  const Paths sorted{"1.jpg",     "01.jpg",   "2.jpg",        "10.jpg",    "A.jpg",
                     "a.jpg",     "a2.jpg",   "a10.jpg",      "B.JPG",     "b.jpg",
                     "img 5.jpg", "img5.jpg", "IMG_0001.jpg", "IMG_2.jpg", "IMG_10.jpg"};
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Paths names = sorted;
    std::shuffle(names.begin(), names.end(), random);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
    EXPECT_EQ(names, sorted);
  }
}

TEST(NameOrder, PictureNamesEndInAJpegTypeInAnyCase) {
  const struct {
    const char* name;
    bool picture;
  } cases[] = {
      {"a.jpg", true},       {"a.JPG", true},    {"a.Jpeg", true}, {"A.JPEG", true},
      {".jpg", true},        {"x.y.jpg", true},  {"a.wav", false}, {"a.jpg.wav", false},
      {"a.jpe", true},       {"a.JFIF", true},   {"b.Jpe", true},  {"a.jfi", false},
      {"a.jfif.wav", false}, {"ajpe", false},    {"ajfif", false}, {"ajpg", false},
      {"a.jpgx", false},     {"a. jpg", false},  {"a.png", false}, {"", false},
      {"jpeg", false},       {"a_1.wav", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPictureName(c.name), c.picture) << c.name;
}

// A library of three levels on disk, walked through the system's listing.
class FolderWalkTest : public ::testing::Test {
 protected:
  FolderWalkTest() {
    const std::string photo = MakeWave(8000, 1, 8, 10);
    for (const char* folder : {"lib", "lib/sub2", "lib/sub2/deeper", "lib/sub10", "lib/album.jpg",
                               "lib/no pictures", "empty", "only other"}) {
      std::filesystem::create_directories(dir_.path() / folder);
    }
    for (const char* picture :
         {"lib/b.jpg", "lib/a10.jpg", "lib/a9.JPEG", "lib/.hidden.jpg", "lib/sub2/x.jpg",
          "lib/sub2/deeper/z.jpg", "lib/sub10/y.jpg", "lib/album.jpg/inside.jpeg", "outside.jpg"}) {
      WriteFile(dir_ / picture, photo);
    }
    // Never inputs of a folder: earlier outputs, other files, even one
    // that holds a chunk.
    WriteFile(dir_ / "lib/b_1.wav", photo);
    WriteFile(dir_ / "lib/memo.wav", photo);
    WriteFile(dir_ / "lib/notes.txt", "text " + MakeChunk(4, "abcd"));
    WriteFile(dir_ / "lib/no pictures/readme.txt", "x");
    WriteFile(dir_ / "only other/memo.wav", photo);
  }

  TempDir dir_;
};

TEST_F(FolderWalkTest, AFolderIsItsPicturesThenEachSubfolderInNameOrder) {
  const std::string lib = dir_ / "lib";
  const ExpandedPaths expanded = ExpandFolders({lib}, PlatformFolderListing());
  EXPECT_EQ(expanded.files, (Paths{
                                Inside(lib, {".hidden.jpg"}),
                                Inside(lib, {"a9.JPEG"}),
                                Inside(lib, {"a10.jpg"}),
                                Inside(lib, {"b.jpg"}),
                                Inside(lib, {"album.jpg", "inside.jpeg"}),
                                Inside(lib, {"sub2", "x.jpg"}),
                                Inside(lib, {"sub2", "deeper", "z.jpg"}),
                                Inside(lib, {"sub10", "y.jpg"}),
                            }));
  EXPECT_TRUE(expanded.without_pictures.empty());
  // A folder given with its separator at the end gets no second one.
  EXPECT_EQ(ExpandFolders({lib + kSeparator}, PlatformFolderListing()).files, expanded.files);
}

TEST_F(FolderWalkTest, FilesAndFoldersKeepTheOrderGiven) {
  const std::string sub10 = Inside(dir_ / "lib", {"sub10"});
  const std::string empty = dir_ / "empty", only_other = dir_ / "only other";
  const std::string outside = dir_ / "outside.jpg", missing = dir_ / "missing.jpg";
  // A file given is taken as given, whatever its name; a folder given
  // twice twice, as a file is.
  const std::string wave = Inside(dir_ / "lib", {"memo.wav"});
  const ExpandedPaths expanded = ExpandFolders(
      {empty, outside, sub10, missing, only_other, wave, sub10, empty}, PlatformFolderListing());
  const std::string y = Inside(sub10, {"y.jpg"});
  EXPECT_EQ(expanded.files, (Paths{outside, y, missing, wave, y}));
  EXPECT_EQ(expanded.without_pictures,
            (std::vector<FolderWithoutPictures>{{0, empty}, {3, only_other}, {5, empty}}));
  EXPECT_EQ(NoPicturesLine(empty), "FAILED: Folder " + empty + " holds no JPEG pictures!");
}

// A listing of the real folders that refuses one of them, as the system
// does for a folder without read permission.
class RefusingListing final : public FolderListing {
 public:
  explicit RefusingListing(std::string refused) : refused_(std::move(refused)) {}
  bool IsFolder(const std::string& path) override { return real_.IsFolder(path); }
  IoStatus List(const std::string& path, std::vector<FolderEntry>* entries) override {
    ++listed;
    if (path == refused_) return IoStatus::Failure(13, "Permission denied.\r\n");
    return real_.List(path, entries);
  }
  std::string Join(const std::string& folder, const std::string& name) override {
    return real_.Join(folder, name);
  }
  std::string FullPath(const std::string& path) override { return "/full/" + path; }
  int listed = 0;

 private:
  FolderListing& real_ = PlatformFolderListing();
  std::string refused_;
};

TEST_F(FolderWalkTest, AFolderThatCannotBeListedIsTheOpenErrorWithTheSystemsReason) {
  const std::string lib = dir_ / "lib";
  const std::string refused = Inside(lib, {"sub2", "deeper"});
  RefusingListing listing(refused);
  try {
    ExpandFolders({dir_ / "outside.jpg", lib}, listing);
    ADD_FAILURE() << "no failure";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(), "Cannot open folder \"/full/" + refused + "\". Permission denied");
  }
  EXPECT_EQ(listing.listed, 5);  // lib, album.jpg, no pictures, sub2, deeper
}

}  // namespace
}  // namespace tobrisk
