// Every variant of the tag search built for the target, and FindTag
// itself, against one byte-by-byte search.
#include "core/find_tag.h"

#include <gtest/gtest.h>

#include "core/find_tag_variants.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tobrisk {
namespace {

std::size_t Naive(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::memcmp(bytes.data() + i, "RIFF", 4) == 0) return i;
  }
  return count;
}

struct Search {
  std::string name;
  bool runs_here;
  std::size_t (*find)(const std::uint8_t* data, std::size_t count);
};

std::vector<Search> Searches() {
  std::vector<Search> searches;
  for (const FindTagVariant& variant : FindTagVariants()) {
    searches.push_back({variant.name, variant.runs_here(), variant.find});
  }
  searches.push_back({"FindTag", true, &FindTag});
  return searches;
}

void PrintTo(const Search& search, std::ostream* out) { *out << search.name; }

class FindTagTest : public testing::TestWithParam<Search> {
 protected:
  void SetUp() override {
    if (!GetParam().runs_here) GTEST_SKIP() << "this processor cannot run " << GetParam().name;
  }

  // Searches the first `count` starts of `bytes`, which holds exactly the
  // count + 3 bytes that the search may read.
  static std::size_t Find(const std::string& text, std::size_t count) {
    std::vector<std::uint8_t> bytes(text.begin(),
                                    text.begin() + static_cast<std::ptrdiff_t>(count + 3));
    return GetParam().find(bytes.data(), count);
  }
};

INSTANTIATE_TEST_SUITE_P(Variants, FindTagTest, testing::ValuesIn(Searches()),
                         [](const testing::TestParamInfo<Search>& param) { return param.param.name; });

std::size_t Expected(const std::string& text, std::size_t count) {
  std::vector<std::uint8_t> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count + 3));
  return Naive(bytes, count);
}

TEST_P(FindTagTest, TagAtEveryStartOfEveryLengthIsFoundFirst) {
  for (std::size_t count = 1; count <= 140; ++count) {
    for (std::size_t at = 0; at < count + 3; ++at) {
      std::string text(count + 3, 'x');
      text.replace(at, std::min<std::size_t>(4, text.size() - at), "RIFF", 0,
                   std::min<std::size_t>(4, text.size() - at));
      // A second tag further on must not hide the first.
      if (at + 9 < count) text.replace(at + 5, 4, "RIFF");
      ASSERT_EQ(Find(text, count), Expected(text, count))
          << "count " << count << ", tag at " << at;
    }
  }
}

TEST_P(FindTagTest, NearMissesAndOtherCasesAreNoTag) {
  for (const std::string unit : {"RIFR", "RIF", "RI", "R", "riff", "RIFf", "RIfF",
                                 "rIFF", "IFF", "FFIR", "F", "FF", "xFF", "RIF\xC6", "\xD2IFF"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    for (std::size_t count = 1; count + 3 <= text.size(); count += 7) {
      ASSERT_EQ(Find(text, count), count) << unit << " count " << count;
    }
  }
}

TEST_P(FindTagTest, PartialTagsAroundRealOnesAgreeWithByteSearch) {
  std::mt19937 random(4);
  const std::string pieces[] = {"R", "RI", "RIF", "RIFR", "RIFF", "x", "FF", "\x80"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const std::size_t length = 4 + random() % 200;
    while (text.size() < length) text += pieces[random() % 8];
    const std::size_t count = text.size() - 3;
    ASSERT_EQ(Find(text, count), Expected(text, count)) << text;
  }
}

TEST_P(FindTagTest, RandomBytesAgreeWithByteSearch) {
  std::mt19937 random(7);
  // Bytes from a small alphabet of the tag's letters make tags common.
  for (const int alphabet : {256, 4, 3}) {
    for (int round = 0; round < 500; ++round) {
      std::string text(4 + random() % 500, '\0');
      for (char& c : text) {
        const auto pick = static_cast<unsigned>(random() % static_cast<unsigned>(alphabet));
        c = alphabet == 256 ? static_cast<char>(pick) : "RIFx"[pick];
      }
      const std::size_t count = text.size() - 3;
      ASSERT_EQ(Find(text, count), Expected(text, count)) << "alphabet " << alphabet;
    }
  }
}

TEST_P(FindTagTest, TagWhoseStartIsPastTheCountIsNotFound) {
  // Only starts below the count are looked at, even when the bytes after
  // them would form a tag.
  for (std::size_t count = 1; count <= 70; ++count) {
    std::string text(count - 1, 'x');
    text += "xRIF";
    EXPECT_EQ(Find(text, count), count) << count;
  }
}

}  // namespace
}  // namespace tobrisk
