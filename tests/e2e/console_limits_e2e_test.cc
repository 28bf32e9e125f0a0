// Inputs at the edges of size: a chunk that claims far more than the input
// holds, and an input larger than 2 GiB. Both must run in bounded memory
// and end as the input implies.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/expected_output.h"
#include "tests/e2e/parsed_report.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

// What the process may keep resident beyond a run over a tiny input: the
// scan's and the copy's buffers fit many times over; a copy that held the
// chunk, or a scan that held the input, would not.
constexpr long kMemoryBoundKib = 16L * 1024;

class ConsoleLimitsE2eTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.directory = dir_.path().string();
    return RunProgram(options);
  }

  // Peak resident memory of a run over an input with nothing in it.
  long BaselineKib() {
    WriteFile(dir_ / "tiny.jpg", Filler(100));
    return Run({"tiny.jpg"}).peak_rss_kib;
  }

  void ExpectBoundedMemory(const RunResult& result, long baseline_kib) {
    // Sanitizers keep shadow memory of their own, so there only the growth
    // over the baseline run is bounded.
#ifndef TOBRISK_SANITIZED
    EXPECT_LT(result.peak_rss_kib, kMemoryBoundKib);
#endif
    EXPECT_LT(result.peak_rss_kib - baseline_kib, kMemoryBoundKib)
        << "baseline " << baseline_kib << " KiB";
  }

  TempDir dir_;
};

TEST_F(ConsoleLimitsE2eTest, HugeChunkSizeEndsWithTheReadErrorInBoundedMemory) {
  // The size field claims 4 GiB - 1; 32 MiB follow it.
  const std::string body = Filler(32 * 1024 * 1024 + 1000, 'd');
  WriteFile(dir_ / "claim.jpg", "ab" + MakeChunk(0xFFFFFFFF, body));
  const long baseline = BaselineKib();
  const RunResult result = Run({"claim.jpg"});
  ExpectFailureReport(result, "EReadError", "Stream read error.");
  EXPECT_EQ(result.out, BannerLine());
  // The header and every byte of the chunk that the input holds.
  EXPECT_EQ(ReadFile(dir_ / "claim_1.wav"), MakeChunk(0xFFFFFFFF, body));
  ExpectBoundedMemory(result, baseline);
}

// The progress texts of an input of `size` bytes whose only tag is at
// `tag`, with the step counter at 0: a report at offset size div 30 and
// then every size div 30 + 1 steps, up to and including the tag's step.
std::string ProgressUpTo(std::int64_t size, std::int64_t tag) {
  std::string out;
  for (std::int64_t at = size / 30; at <= tag; at += size / 30 + 1) {
    const std::int64_t percent = (200 * at + size) / (2 * size);
    out += "Working [" + (percent == 0 ? "" : std::to_string(percent)) + "%]\r";
  }
  return out;
}

TEST_F(ConsoleLimitsE2eTest, InputLargerThan2GiBIsScannedWhole) {
  if (TargetName() != "linux") GTEST_SKIP() << "a sparse file of 2 GiB under Wine";
  // Sparse: 2 GiB and a bit of holes, which read as zeros, then a chunk
  // that ends the file.
  const std::string wave = MakeWave(8000, 1, 8, 1000);
  const std::int64_t size = (std::int64_t{1} << 31) + (1 << 20) + 123;
  const std::int64_t tag = size - static_cast<std::int64_t>(wave.size());
  {
    const int fd = open((dir_ / "huge.jpg").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, wave.data(), wave.size(), tag), static_cast<ssize_t>(wave.size()));
    close(fd);
  }
  const long baseline = BaselineKib();
  const RunResult result = Run({"huge.jpg"});
  const std::string progress = ProgressUpTo(size, tag);
  EXPECT_EQ(result.out, BannerLine() + progress + Line("Signature found.") +
                            Line("SampleRate:8000Hz , Channels:1 , BitsPerSample:8") +
                            Line("Extracted: huge_1.wav") + Line("\rWorking [100%]") +
                            Line("SUCCESS: Wav files extracted: 1 from huge.jpg"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "huge_1.wav"), wave);
  // About thirty reports, the last of them near the end.
  std::size_t reports = 0;
  for (std::size_t at = progress.find("Working ["); at != std::string::npos;
       at = progress.find("Working [", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 29u);
  EXPECT_NE(progress.find("Working [97%]\r"), std::string::npos) << progress;
  ExpectBoundedMemory(result, baseline);
}

// Whether the file at `path` holds exactly `size` bytes: `pieces` at their
// offsets and zeros everywhere else. Read in blocks, so that a file of some
// GiB needs no more memory than one.
::testing::AssertionResult HoldsExactly(
    const std::string& path, std::int64_t size,
    const std::vector<std::pair<std::int64_t, std::string>>& pieces) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return ::testing::AssertionFailure() << "cannot open " << path;
  std::vector<char> expected(std::size_t{1} << 20);
  std::vector<char> got(expected.size());
  std::int64_t at = 0;
  for (;;) {
    const ssize_t n = pread(fd, got.data(), got.size(), at);
    if (n <= 0) break;
    std::fill(expected.begin(), expected.end(), '\0');
    for (const auto& [offset, bytes] : pieces) {
      for (std::int64_t i = std::max(offset, at);
           i < std::min<std::int64_t>(offset + static_cast<std::int64_t>(bytes.size()), at + n);
           ++i) {
        expected[static_cast<std::size_t>(i - at)] = bytes[static_cast<std::size_t>(i - offset)];
      }
    }
    if (!std::equal(got.begin(), got.begin() + n, expected.begin())) {
      close(fd);
      return ::testing::AssertionFailure() << path << " differs in the MiB from " << at;
    }
    at += n;
  }
  close(fd);
  if (at != size)
    return ::testing::AssertionFailure() << path << " holds " << at << " bytes, not " << size;
  return ::testing::AssertionSuccess();
}

TEST_F(ConsoleLimitsE2eTest, Rf64RecordingPast4GiBIsSavedExactly) {
  // Under Wine too, where the 32-bit program reads and writes every block
  // of it (about 15 s). Sparse: a picture, an RF64 recording of 4 GiB and a bit whose samples
  // are a hole but for their last bytes, and a RIFF chunk after it, which
  // ends the file: the recording is saved whole and the scan goes on
  // after it.
  const std::string picture = "\xFF\xD8\xFF\xE0" + Filler(4000, 'j') + "\xFF\xD9";
  const std::int64_t tag = static_cast<std::int64_t>(picture.size());
  const std::int64_t length = (std::int64_t{1} << 32) + (1 << 20) + 77;
  Rf64Layout layout;
  layout.sample_rate = 96000;
  layout.channels = 2;
  layout.bits_per_sample = 24;
  layout.data_size = 0;
  layout.riff_size = static_cast<std::uint64_t>(length - 8);
  const std::string head = MakeRf64(layout);
  const std::string last_samples = Filler(5000, 's');
  const std::int64_t last_at = tag + length - static_cast<std::int64_t>(last_samples.size());
  const std::string wave = MakeWave(8000, 1, 8, 1000);
  const std::int64_t size = tag + length + static_cast<std::int64_t>(wave.size());
  {
    const int fd = open((dir_ / "long.jpg").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    for (const auto& [at, bytes] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, picture}, {tag, head}, {last_at, last_samples}, {tag + length, wave}}) {
      ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    }
    close(fd);
  }
  const long baseline = BaselineKib();
  const RunResult result = Run({"long.jpg"});
  EXPECT_EQ(result.out, BannerLine() + Line("Signature found.") +
                            Line("SampleRate:96000Hz , Channels:2 , BitsPerSample:24") +
                            Line("Extracted: long_1.wav") + Line("Signature found.") +
                            Line("SampleRate:8000Hz , Channels:1 , BitsPerSample:8") +
                            Line("Extracted: long_2.wav") + Line("\rWorking [100%]") +
                            Line("SUCCESS: Wav files extracted: 2 from long.jpg"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(
      HoldsExactly(dir_ / "long_1.wav", length, {{0, head}, {last_at - tag, last_samples}}));
  EXPECT_EQ(ReadFile(dir_ / "long_2.wav"), wave);
  std::filesystem::remove(dir_ / "long_1.wav");
  ExpectBoundedMemory(result, baseline);
}

}  // namespace
}  // namespace tobrisk::test_support
