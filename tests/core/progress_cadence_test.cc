// When progress reports fall: one at the step where StepCounter passes
// size div 30, StepCounter carried from input to input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extract_from_file.h"
#include "core/step_counter.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

std::vector<std::string> Progress(const RecordingSink& sink) {
  std::vector<std::string> texts;
  for (const std::string& call : sink.calls) {
    if (call.rfind("ShowProgress:", 0) == 0) texts.push_back(call.substr(13));
  }
  return texts;
}

class ProgressCadenceTest : public ::testing::Test {
 protected:
  void SetUp() override { StepCounter = 0; }
  std::vector<std::string> Scan(const std::string& content) {
    const std::string path = dir_ / ("in" + std::to_string(++inputs_));
    WriteFile(path, content);
    RecordingSink sink;
    ExtractFromFile(path, sink);
    return Progress(sink);
  }
  TempDir dir_;
  int inputs_ = 0;
};

TEST_F(ProgressCadenceTest, InputOf1020BytesGetsExactly29Reports) {
  const std::vector<std::string> texts = Scan(Filler(1020));
  ASSERT_EQ(texts.size(), 29u);
  // Offsets 34, 69, ..., 1014: every size div 30 + 1 steps.
  EXPECT_EQ(texts.front(), "Working [3%]");
  EXPECT_EQ(texts[1], "Working [7%]");
  EXPECT_EQ(texts.back(), "Working [99%]");
  EXPECT_EQ(StepCounter, 1);  // the step at offset 1015
}

TEST_F(ProgressCadenceTest, ShortInputReportsAtEveryStep) {
  EXPECT_EQ(Scan(Filler(10)),
            (std::vector<std::string>{"Working [%]", "Working [10%]", "Working [20%]",
                                      "Working [30%]", "Working [40%]", "Working [50%]"}));
  EXPECT_EQ(StepCounter, 0);
}

TEST_F(ProgressCadenceTest, CounterCarriesIntoTheNextInput) {
  // 300 bytes: reports at 10, 21, ..., 285; the ten steps after the last
  // report leave StepCounter at 10.
  EXPECT_EQ(Scan(Filler(300)).size(), 26u);
  EXPECT_EQ(StepCounter, 10);
  // 60 bytes: 10 already exceeds 60 div 30, so the first step reports, with
  // an empty percentage, and then every third step.
  const std::vector<std::string> texts = Scan(Filler(60));
  ASSERT_EQ(texts.size(), 19u);
  EXPECT_EQ(texts[0], "Working [%]");
  EXPECT_EQ(texts[1], "Working [5%]");  // offset 3
}

TEST_F(ProgressCadenceTest, AChunkCountsAsOneStep) {
  // Chunk at 0 spanning 908 bytes, then 120 filler bytes: size 1028, size
  // div 30 = 34. The chunk is step 1; steps resume at 908, and the 35th
  // step, at offset 941, reports.
  const std::vector<std::string> texts = Scan(MakeChunk(900, Filler(900)) + Filler(120));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Working [92%]");  // 941 / 1028
  EXPECT_EQ(texts[1], "Working [95%]");  // 976 / 1028
  EXPECT_EQ(texts[2], "Working [98%]");  // 1011 / 1028
}

TEST_F(ProgressCadenceTest, ReportFallingOnATagComesBeforeItsChunk) {
  // size 60, size div 30 = 2: reports at offsets 2, 5, 8, ...; a tag at 5.
  RecordingSink sink;
  const std::string path = dir_ / "ontag";
  WriteFile(path, Filler(5) + MakeChunk(3, "abc") + Filler(44));
  ExtractFromFile(path, sink);
  ASSERT_GE(sink.calls.size(), 6u);
  EXPECT_EQ(sink.calls[2], "ShowProgress:Working [3%]");  // offset 2
  EXPECT_EQ(sink.calls[3], "ShowProgress:Working [8%]");  // offset 5
  EXPECT_EQ(sink.calls[4], "WriteLine:Signature found.");
}

}  // namespace
}  // namespace tobrisk
