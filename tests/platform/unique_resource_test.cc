// The owner of descriptors and handles: each resource it takes is released
// exactly once, by Close or at the end, and never after it was handed on.
#include "platform/unique_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace tobrisk {
namespace {

// A kind of resource numbered from 1, 0 for none, whose releases are
// recorded; releasing 13 fails with error 5.
struct CountedTraits {
  using Value = int;
  using Error = int;
  static inline std::vector<int> released;
  static int Invalid() { return 0; }
  static int Release(int value) {
    released.push_back(value);
    return value == 13 ? 5 : 0;
  }
};
using Owner = UniqueResource<CountedTraits>;
using Released = std::vector<int>;

class UniqueResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedTraits::released.clear(); }
  const Released& released() const { return CountedTraits::released; }
};

TEST_F(UniqueResourceTest, ReleasedOnceByCloseOrAtTheEnd) {
  {
    Owner owner(7);
    EXPECT_TRUE(owner.valid());
  }
  EXPECT_EQ(released(), Released{7});
  {
    Owner owner(8);
    EXPECT_EQ(owner.Close(), 0);
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(owner.Close(), 0);
  }
  EXPECT_EQ(released(), (Released{7, 8}));
}

TEST_F(UniqueResourceTest, FailedCloseGivesTheCodeAndStillGivesTheResourceUp) {
  {
    Owner owner(13);
    EXPECT_EQ(owner.Close(), 5);
    EXPECT_FALSE(owner.valid());
  }
  EXPECT_EQ(released(), Released{13});
}

TEST_F(UniqueResourceTest, NothingOwnedIsNeverReleased) {
  {
    Owner none;
    Owner failed(CountedTraits::Invalid());
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(failed.Close(), 0);
  }
  EXPECT_EQ(released(), Released{});
}

TEST_F(UniqueResourceTest, MovesHandTheResourceOn) {
  {
    Owner first(1);
    Owner second(std::move(first));
    EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(second.get(), 1);
    Owner third(3);
    third = std::move(second);  // releases 3, takes 1
    EXPECT_EQ(released(), Released{3});
    Owner& same = third;
    third = std::move(same);  // keeps 1
    EXPECT_EQ(third.get(), 1);
  }
  EXPECT_EQ(released(), (Released{3, 1}));
}

}  // namespace
}  // namespace tobrisk
