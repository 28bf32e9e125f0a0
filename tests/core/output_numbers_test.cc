// Output numbers within one call go on past the largest 32-bit number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extract_with_window.h"
#include "core/step_counter.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

// A call that has used number 2147483647 takes 2147483648 for its next
// chunk and 2147483649 for the one after: the number it remembers is not
// cut to 32 bits (which would make the third name _-2147483647.wav).
TEST(OutputNumbers, CallGoesOnPastTheLargest32BitNumber) {
  StepCounter = 0;
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 20);
  WriteFile(dir / "photo.jpg", Filler(10) + wave + Filler(10) + wave);
  RecordingSink sink;
  const std::int32_t count =
      ExtractFromFileWithWindow(dir / "photo.jpg", sink, PlatformFileSystem(), 1 << 20, 2147483647);
  EXPECT_EQ(count, 2);
  std::vector<std::string> extracted;
  for (const std::string& call : sink.calls) {
    if (call.rfind("WriteLine:Extracted: ", 0) == 0) extracted.push_back(call);
  }
  EXPECT_EQ(extracted,
            (std::vector<std::string>{"WriteLine:Extracted: " + (dir / "photo_2147483648.wav"),
                                      "WriteLine:Extracted: " + (dir / "photo_2147483649.wav")}));
  EXPECT_EQ(ReadFile(dir / "photo_2147483648.wav"), wave);
  EXPECT_EQ(ReadFile(dir / "photo_2147483649.wav"), wave);
}

}  // namespace
}  // namespace tobrisk
