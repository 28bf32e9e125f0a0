// The POSIX listing's view of links, special files and permissions, which
// a Windows build cannot make.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "gui/folder_listing.h"
#include "gui/folder_walk.h"
#include "gui/posix/posix_folder_listing.h"
#include "tests/support/files.h"
#include "tests/support/posix/ordinary_user.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::AsOrdinaryUser;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;
namespace fs = std::filesystem;

TEST(PosixFolderListing, LinksCountForWhatTheyLeadToExceptFolders) {
  TempDir dir;
  fs::create_directories(dir.path() / "lib/sub");
  fs::create_directories(dir.path() / "elsewhere");
  WriteFile(dir / "elsewhere/far.jpg", "x");
  WriteFile(dir / "lib/a.jpg", "x");
  WriteFile(dir / "lib/sub/b.jpg", "x");
  fs::create_symlink(dir / "elsewhere", dir / "lib/to elsewhere");
  fs::create_symlink("..", dir / "lib/sub/up");  // a library with a link to itself
  fs::create_symlink(dir / "elsewhere/far.jpg", dir / "lib/link.jpg");
  fs::create_symlink("nowhere.jpg", dir / "lib/dangling.jpg");
  fs::create_symlink("loop.jpg", dir / "lib/loop.jpg");
  ASSERT_EQ(mkfifo((dir / "lib/pipe.jpg").c_str(), 0600), 0);
  // Opening these would wait for a writer or read a device: never pictures.
  fs::create_symlink("pipe.jpg", dir / "lib/to pipe.jpg");
  fs::create_symlink("/dev/zero", dir / "lib/to device.jpg");

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(PlatformFolderListing().List(dir / "lib", &entries).ok());
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  EXPECT_EQ(entries, (std::vector<FolderEntry>{
                         {"a.jpg", EntryKind::kFile},
                         {"dangling.jpg", EntryKind::kOther},
                         {"link.jpg", EntryKind::kFile},
                         {"loop.jpg", EntryKind::kOther},
                         {"pipe.jpg", EntryKind::kOther},
                         {"sub", EntryKind::kFolder},
                         {"to device.jpg", EntryKind::kOther},
                         {"to elsewhere", EntryKind::kOther},
                         {"to pipe.jpg", EntryKind::kOther},
                     }));

  // The walk ends, and takes the linked picture under its link's name.
  EXPECT_EQ(
      ExpandFolders({dir / "lib"}, PlatformFolderListing()).files,
      (std::vector<std::string>{dir / "lib/a.jpg", dir / "lib/link.jpg", dir / "lib/sub/b.jpg"}));
  // A link to a folder given by its own name is the folder.
  EXPECT_TRUE(PlatformFolderListing().IsFolder(dir / "lib/to elsewhere"));
  EXPECT_EQ(ExpandFolders({dir / "lib/to elsewhere"}, PlatformFolderListing()).files,
            (std::vector<std::string>{dir / "lib/to elsewhere/far.jpg"}));
  EXPECT_FALSE(PlatformFolderListing().IsFolder(dir / "lib/a.jpg"));
  EXPECT_FALSE(PlatformFolderListing().IsFolder(dir / "lib/missing"));
}

// A folder the user may not read, or may read but not search, ends the
// walk with the system's reason.
TEST(PosixFolderListing, AFolderThatMayNotBeReadIsTheOpenError) {
  TempDir dir;
  fs::create_directories(dir.path() / "lib/locked");
  fs::create_directories(dir.path() / "lib/unsearchable");
  WriteFile(dir / "lib/a.jpg", "x");
  WriteFile(dir / "lib/unsearchable/b.jpg", "x");
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  fs::permissions(dir.path() / "lib", static_cast<fs::perms>(0755));
  const struct {
    const char* folder;
    fs::perms perms;
  } cases[] = {
      {"lib/locked", fs::perms::none},
      {"lib/unsearchable", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::permissions(dir.path() / c.folder, c.perms);
    const std::string expected = "Cannot open folder \"" + dir / c.folder + "\". Permission denied";
    EXPECT_TRUE(AsOrdinaryUser([&] {
      try {
        ExpandFolders({dir / "lib"}, PlatformFolderListing());
      } catch (const EFOpenError& failure) {
        return failure.Message() == expected;
      }
      return false;
    }));
    fs::permissions(dir.path() / c.folder, static_cast<fs::perms>(0755));
  }
}

// The system's answers that come only by chance, made on purpose: the
// picture to be removed when the listing looks at it, and how many
// entries the listing gets before reading the folder fails.
std::string vanishing_picture;
int entries_before_failure = -1;

int StatAfterRemoving(int dir_fd, const char* name, struct stat* info, int flags) {
  if (name == vanishing_picture) unlinkat(dir_fd, name, 0);
  return fstatat(dir_fd, name, info, flags);
}

dirent* ReadThenFail(DIR* dir) {
  if (entries_before_failure-- == 0) {
    errno = EIO;
    return nullptr;
  }
  return readdir(dir);
}

// A picture removed after the folder listed it and before it was looked at
// is passed over; the rest of the walk goes on.
TEST(PosixFolderListing, PictureGoneDuringTheWalkIsPassedOver) {
  TempDir dir;
  fs::create_directories(dir.path() / "lib/sub");
  for (const char* picture : {"lib/a.jpg", "lib/gone.jpg", "lib/z.jpg", "lib/sub/b.jpg"}) {
    WriteFile(dir / picture, "x");
  }
  vanishing_picture = "gone.jpg";
  const std::unique_ptr<FolderListing> listing =
      MakePosixFolderListing({.read_entry = readdir, .stat_at = StatAfterRemoving});
  EXPECT_EQ(
      ExpandFolders({dir / "lib"}, *listing).files,
      (std::vector<std::string>{dir / "lib/a.jpg", dir / "lib/z.jpg", dir / "lib/sub/b.jpg"}));
  EXPECT_FALSE(fs::exists(dir / "lib/gone.jpg"));
  vanishing_picture.clear();
}

// Reading a folder that fails part way is the folder's open error with the
// system's reason, never a walk without the pictures it did not get to.
TEST(PosixFolderListing, ReadingAFolderThatFailsIsAnError) {
  TempDir dir;
  fs::create_directories(dir.path() / "lib");
  for (const char* picture : {"lib/a.jpg", "lib/b.jpg", "lib/c.jpg"}) WriteFile(dir / picture, "x");
  entries_before_failure = 3;  // ".", ".." and one picture
  const std::unique_ptr<FolderListing> listing =
      MakePosixFolderListing({.read_entry = ReadThenFail, .stat_at = fstatat});
  std::vector<FolderEntry> entries;
  const IoStatus listed = listing->List(dir / "lib", &entries);
  EXPECT_FALSE(listed.ok());
  EXPECT_EQ(listed.code(), EIO);
  entries_before_failure = 3;
  try {
    ExpandFolders({dir / "lib"}, *listing);
    ADD_FAILURE() << "the walk went on";
  } catch (const EFOpenError& failure) {
    EXPECT_EQ(failure.Message(),
              "Cannot open folder \"" + dir / "lib" + "\". " + std::strerror(EIO));
  }
  entries_before_failure = -1;
}

}  // namespace
}  // namespace tobrisk
