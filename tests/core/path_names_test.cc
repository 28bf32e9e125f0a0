#include "core/path_names.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

struct NameCase {
  const char* path;
  const char* without_extension;
  const char* file_name;
};

TEST(PathNames, ExtensionAndFileNameFollowTheLastDelimiter) {
  const NameCase cases[] = {
      {"photo.jpg", "photo", "photo.jpg"},
      {"photo", "photo", "photo"},
      {"photo.tar.jpg", "photo.tar", "photo.tar.jpg"},
      {"dir.v2/photo", "dir.v2/photo", "photo"},
      {"dir.v2\\photo", "dir.v2\\photo", "photo"},
      {"C:photo.jpg", "C:photo", "photo.jpg"},
      {"C:\\pics.old\\memo.jpeg", "C:\\pics.old\\memo", "memo.jpeg"},
      {"/tmp/a.b/c.d/e", "/tmp/a.b/c.d/e", "e"},
      {".hidden", "", ".hidden"},
      {"trailing.", "trailing", "trailing."},
      {"dir/", "dir/", ""},
      {"", "", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(RemoveExtension(c.path), c.without_extension) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.file_name) << c.path;
  }
}

TEST(PathNames, SecondByteOfADoubleByteCharacterIsNoDelimiter) {
  // Code page 932 writes some letters with a second byte of 0x5C, the code
  // of "\\"; 0x83 leads such a character here.
  const CharacterStep step = [](std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0x83 && at + 1 < text.size() ? at + 2 : at + 1;
  };
  EXPECT_EQ(FileNamePart("memos\\\x83\\.jpg", step), "\x83\\.jpg");
  EXPECT_EQ(RemoveExtension("memos\\\x83\\.jpg", step), "memos\\\x83\\");
  EXPECT_EQ(RemoveExtension("a.b\\\x83\\", step), "a.b\\\x83\\");
  // Byte by byte, the same names would be cut at the second byte.
  EXPECT_EQ(FileNamePart("memos\\\x83\\.jpg", SingleByteStep), ".jpg");
}

TEST(PathNames, NumberedOutputName) {
  EXPECT_EQ(NumberedOutputName("photo", 1), "photo_1.wav");
  EXPECT_EQ(NumberedOutputName("a/b", 1234), "a/b_1234.wav");
}

}  // namespace
}  // namespace tobrisk
