// Every variant of the tag search built for the target, and FindTag
// itself, against one byte-by-byte search for the three tags.
#include "core/find_tag.h"

#include <gtest/gtest.h>

#include "core/find_tag_variants.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tobrisk {
namespace {

// The tags as they stand in an input: "RIFF", and the two that begin RF64
// and BW64 recordings, with the size field 0xFFFFFFFF that always follows
// them.
const std::string kTags[] = {"RIFF", "RF64\xFF\xFF\xFF\xFF", "BW64\xFF\xFF\xFF\xFF"};

// `bytes` holds the count + 3 bytes the search is given: after an RF64 tag,
// the bytes 0xFF that lie beyond them are not asked for.
std::size_t Naive(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::memcmp(bytes.data() + i, "RIFF", 4) == 0) return i;
    if (std::memcmp(bytes.data() + i, "RF64", 4) != 0 &&
        std::memcmp(bytes.data() + i, "BW64", 4) != 0) {
      continue;
    }
    bool size_field = true;
    for (std::size_t j = i + 4; j < i + 8 && j < bytes.size(); ++j) {
      size_field = size_field && bytes[j] == 0xFF;
    }
    if (size_field) return i;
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
                         [](const testing::TestParamInfo<Search>& param) {
                           return param.param.name;
                         });

std::size_t Expected(const std::string& text, std::size_t count) {
  std::vector<std::uint8_t> bytes(text.begin(),
                                  text.begin() + static_cast<std::ptrdiff_t>(count + 3));
  return Naive(bytes, count);
}

TEST_P(FindTagTest, TagAtEveryStartOfEveryLengthIsFoundFirst) {
  // Up to past the second pass of the widest search, so that tags meet the
  // ends of its passes and blocks everywhere.
  for (const std::string& tag : kTags) {
    for (std::size_t count = 1; count <= 300; ++count) {
      for (std::size_t at = 0; at < count + 3; ++at) {
        std::string text(count + 3, 'x');
        text.replace(at, std::min(tag.size(), text.size() - at), tag, 0,
                     std::min(tag.size(), text.size() - at));
        // A second tag further on, of another kind, must not hide the first.
        const std::string other = tag == "RIFF" ? kTags[2] : kTags[0];
        if (at + tag.size() + other.size() + 1 < count)
          text.replace(at + tag.size() + 1, other.size(), other);
        ASSERT_EQ(Find(text, count), Expected(text, count))
            << tag << ", count " << count << ", tag at " << at;
      }
    }
  }
}

TEST_P(FindTagTest, NearMissesAndOtherCasesAreNoTag) {
  for (const std::string unit :
       {"RIFR", "RIF",  "RI",   "R",    "riff", "RIFf",    "RIfF",    "rIFF",
        "IFF",  "FFIR", "F",    "FF",   "xFF",  "RIF\xC6", "\xD2IFF", "RF6",
        "BW6",  "RF46", "rf64", "Rf64", "bW64", "RF6\xB4", "\xC2W64", "RI64",
        "RFFF", "BWFF", "BF64", "RW64", "64",   "6",       "x64",     "\xFF"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    for (std::size_t count = 1; count + 3 <= text.size(); count += 7) {
      ASSERT_EQ(Find(text, count), count) << unit << " count " << count;
    }
  }
}

TEST_P(FindTagTest, Rf64TagsWithoutTheirSizeFieldAreNoTag) {
  // Only in the last starts, whose size field lies partly past the bytes
  // given, do they count: the part there is decides.
  for (const std::string unit :
       {"RF64\xFF\xFF\xFF\xFE", "BW64\xFE\xFF\xFF\xFF", "RF64\xFF\xFF\x7F\xFF",
        "BW64x\xFF\xFF\xFF\xFF", "RF64\xFF\xFF\xFFxx", "BW64RF64"}) {
    std::string text;
    while (text.size() < 400) text += unit;
    for (std::size_t count = 1; count + 3 <= text.size(); ++count) {
      const std::size_t found = Find(text, count);
      ASSERT_EQ(found, Expected(text, count)) << unit << " count " << count;
      ASSERT_TRUE(found == count || found + 5 > count) << unit << " count " << count;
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

TEST_P(FindTagTest, BytesOfEveryTagMixedAgreeWithByteSearch) {
  // The letters of all three tags, so that partial tags of one kind run
  // into those of another and every kind is found first now and then.
  std::mt19937 random(64);
  for (const std::string letters : {"RIFBW64\xFFx", "RFBW64\xFF", "RIF64\xFF", "BW64\xFF"}) {
    for (int round = 0; round < 500; ++round) {
      std::string text(4 + random() % 500, '\0');
      for (char& c : text) c = letters[random() % letters.size()];
      const std::size_t count = text.size() - 3;
      ASSERT_EQ(Find(text, count), Expected(text, count)) << letters << ": " << text;
    }
  }
}

// One page of bytes between two pages that cannot be touched: a read
// outside the page ends the test program.
class GuardedPage {
 public:
  GuardedPage() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    auto* pages = static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, 3 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    DWORD old = 0;
    if (pages == nullptr || !VirtualProtect(pages + size_, size_, PAGE_READWRITE, &old)) {
      throw std::runtime_error("cannot map the guarded page");
    }
#else
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 3 * size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    auto* pages = static_cast<std::uint8_t*>(mapped);
    if (mapped == MAP_FAILED || mprotect(pages + size_, size_, PROT_READ | PROT_WRITE) != 0) {
      throw std::runtime_error("cannot map the guarded page");
    }
#endif
    pages_ = pages;
  }
  ~GuardedPage() {
#ifdef _WIN32
    VirtualFree(pages_, 0, MEM_RELEASE);
#else
    munmap(pages_, 3 * size_);
#endif
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  std::uint8_t* begin() const { return pages_ + size_; }
  std::uint8_t* end() const { return pages_ + 2 * size_; }

 private:
  std::uint8_t* pages_ = nullptr;
  std::size_t size_ = 0;
};

// Bytes that begin right after an inaccessible page, or end right before
// one: the search reads the count + 3 bytes it is given and nothing else,
// also where the count is shorter than a vector.
TEST_P(FindTagTest, ReadsNothingBeforeOrAfterItsBytes) {
  GuardedPage page;
  for (const std::string& tag : kTags) {
    for (std::size_t count = 1; count <= 200; ++count) {
      // Bytes that make every pass hold a candidate, then the tag in one of
      // the last starts, with as much of an RF64 tag's size field as fits.
      for (std::size_t back = 1; back <= std::min<std::size_t>(count, 4); ++back) {
        std::string text(count - back, tag == "RIFF" ? 'F' : '\xFF');
        text += tag;
        text.resize(count + 3);
        for (std::uint8_t* at : {page.begin(), page.end() - text.size()}) {
          std::copy(text.begin(), text.end(), at);
          ASSERT_EQ(GetParam().find(at, count), count - back)
              << tag << ", count " << count << ", back " << back
              << (at == page.begin() ? ", at the start" : ", at the end");
        }
      }
    }
  }
}

TEST_P(FindTagTest, TagWhoseStartIsPastTheCountIsNotFound) {
  // Only starts below the count are looked at, even when the bytes after
  // them would form a tag.
  for (const std::string start : {"xRIF", "xRF6", "xBW6"}) {
    for (std::size_t count = 1; count <= 70; ++count) {
      std::string text(count - 1, 'x');
      text += start;
      EXPECT_EQ(Find(text, count), count) << start << " " << count;
    }
  }
}

}  // namespace
}  // namespace tobrisk
