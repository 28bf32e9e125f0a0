#include "core/free_output_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/forwarding_file_system.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

// The platform's file services, except that the existence test of the
// output names of one base is answered by `answer`, given the number in
// the name; every name looked up is recorded.
class AnsweredNames : public ForwardingFileSystem {
 public:
  AnsweredNames(std::string base, std::function<Existence(std::int64_t)> answer)
      : ForwardingFileSystem(PlatformFileSystem()),
        base_(std::move(base)),
        answer_(std::move(answer)) {}

  Existence TestExistence(const std::string& path) override {
    looked_up.push_back(path);
    const std::string prefix = base_ + "_";
    if (path.rfind(prefix, 0) != 0) return real().TestExistence(path);
    return answer_(std::stoll(path.substr(prefix.size())));
  }

  std::vector<std::string> looked_up;

 private:
  std::string base_;
  std::function<Existence(std::int64_t)> answer_;
};

TEST(FreeOutputName, CountsPastTheLargest32BitNumber) {
  test_support::TempDir dir;
  const std::string base = dir / "photo";
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
  // Every name from 2147483645 to 2147483649 is taken; what follows is
  // free, and so is everything else (a search that wraps round finds a
  // negative number free).
  AnsweredNames files(base, [](std::int64_t number) {
    return number >= kMax32 - 2 && number <= kMax32 + 2 ? Existence::kFile : Existence::kMissing;
  });
  const OutputName name = FindFreeOutputName(files, base, kMax32 - 3);
  EXPECT_EQ(name.number, kMax32 + 3);
  EXPECT_EQ(name.path, base + "_2147483650.wav");
  EXPECT_EQ(files.looked_up,
            (std::vector<std::string>{base + "_2147483645.wav", base + "_2147483646.wav",
                                      base + "_2147483647.wav", base + "_2147483648.wav",
                                      base + "_2147483649.wav", base + "_2147483650.wav"}));
}

TEST(FreeOutputName, StopsAtANameThatIsFreeOrCannotBeLookedUp) {
  test_support::TempDir dir;
  const std::string base = dir / "memo";
  const struct {
    Existence third;
    std::int64_t expected;
  } cases[] = {
      {Existence::kMissing, 3},
      // Looking on would meet the same failure at every number; the
      // creation of this name says why it cannot be had.
      {Existence::kUnknown, 3},
  };
  for (const auto& c : cases) {
    AnsweredNames files(base, [&](std::int64_t number) {
      return number < 3 ? Existence::kFile : number == 3 ? c.third : Existence::kMissing;
    });
    const OutputName name = FindFreeOutputName(files, base, 0);
    EXPECT_EQ(name.number, c.expected);
    EXPECT_EQ(name.path, base + "_3.wav");
    EXPECT_EQ(files.looked_up.size(), 3u);
  }
  // Each later chunk of a call starts above the number the one before took.
  AnsweredNames files(base, [](std::int64_t) { return Existence::kMissing; });
  EXPECT_EQ(FindFreeOutputName(files, base, 7).path, base + "_8.wav");
}

// The existence test finds every name free; the creation of each number
// goes as `create` says, and is recorded.
class AnsweredCreations : public ForwardingFileSystem {
 public:
  AnsweredCreations(std::string base, std::function<IoStatus(std::int64_t)> create)
      : ForwardingFileSystem(PlatformFileSystem()),
        base_(std::move(base)),
        create_(std::move(create)) {}

  Existence TestExistence(const std::string&) override { return Existence::kMissing; }
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    created.push_back(path);
    const IoStatus status = create_(std::stoll(path.substr(base_.size() + 1)));
    return status.ok() ? real().CreateNew(path, file) : status;
  }

  std::vector<std::string> created;

 private:
  std::string base_;
  std::function<IoStatus(std::int64_t)> create_;
};

TEST(FreeOutputName, NameTakenAtItsCreationIsPassedOver) {
  test_support::TempDir dir;
  const std::string base = dir / "memo";
  // Another run created 1 and 2 right after they were found free.
  AnsweredCreations files(base, [](std::int64_t number) {
    return number <= 2 ? IoStatus::NameTaken(17, "File exists") : IoStatus();
  });
  const CreatedOutput output = CreateFreeOutput(files, base, 0);
  EXPECT_TRUE(output.status.ok()) << output.status.text();
  ASSERT_NE(output.file, nullptr);
  EXPECT_EQ(output.name.number, 3);
  EXPECT_EQ(output.name.path, base + "_3.wav");
  EXPECT_EQ(files.created,
            (std::vector<std::string>{base + "_1.wav", base + "_2.wav", base + "_3.wav"}));
  EXPECT_TRUE(test_support::Exists(base + "_3.wav"));
  EXPECT_FALSE(test_support::Exists(base + "_1.wav"));
}

TEST(FreeOutputName, AnyOtherCreationFailureEndsTheSearch) {
  test_support::TempDir dir;
  const std::string base = dir / "memo";
  AnsweredCreations files(base, [](std::int64_t number) {
    return number == 5 ? IoStatus::NameTaken(17, "File exists")
                       : IoStatus::Failure(13, "Permission denied");
  });
  const CreatedOutput output = CreateFreeOutput(files, base, 4);
  EXPECT_FALSE(output.status.ok());
  EXPECT_FALSE(output.status.exists());
  EXPECT_EQ(output.status.text(), "Permission denied");
  EXPECT_EQ(output.file, nullptr);
  EXPECT_EQ(output.name.number, 6);
  EXPECT_EQ(files.created, (std::vector<std::string>{base + "_5.wav", base + "_6.wav"}));
}

}  // namespace
}  // namespace tobrisk
