// The console program's normal runs: exact bytes on standard output, an
// empty standard error, exit code 0 and the files left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/console_model.h"
#include "tests/e2e/expected_output.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

std::string Picture(std::size_t length) {
  return "\xFF\xD8\xFF\xE0" + Filler(length, 'j') + "\xFF\xD9";
}

class ConsoleE2eTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments, StdoutKind kind = StdoutKind::kFile) {
    return RunProgram(RunOptions{std::move(arguments), dir_.path().string(), kind});
  }
  TempDir dir_;
};

TEST_F(ConsoleE2eTest, WithoutArgumentsExplainsItsUseAndTouchesNothing) {
  WriteFile(dir_ / "photo.jpg", Picture(100) + MakeWave(8000, 1, 8, 50));
  const RunResult result = Run({});
  EXPECT_EQ(result.out, BannerLine() + UsageLines());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  // The usage text stays on the screen for 2.5 s before the program ends.
  EXPECT_GE(result.elapsed_ms, 2500);
  EXPECT_EQ(FolderContents(dir_.path()).size(), 1u);
}

TEST_F(ConsoleE2eTest, PictureWithRecordingGivesTheRecordingAndItsReport) {
  const std::string wave = MakeWave(22050, 1, 16, 40000);
  const std::string content = Picture(5000) + wave;
  WriteFile(dir_ / "photo.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, "photo.jpg", {"photo_1.wav"}, counter);
  const RunResult result = Run({"photo.jpg"});
  EXPECT_EQ(result.out, BannerLine() + model.out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(FolderContents(dir_.path()),
            (std::map<std::string, std::string>{{"photo.jpg", content}, {"photo_1.wav", wave}}));
}

// Writes `content` to a new file, each block of 64 KiB that holds only
// zeros left a hole.
void WriteLeavingHoles(const std::string& path, const std::string& content) {
  WriteFile(path, "");
  std::filesystem::resize_file(path, content.size());
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const std::size_t block = 65536;
  for (std::size_t at = 0; at < content.size(); at += block) {
    const std::string_view part = std::string_view(content).substr(at, block);
    if (part.find_first_not_of('\0') == std::string_view::npos) continue;
    file.seekp(static_cast<std::streamoff>(at));
    file.write(part.data(), static_cast<std::streamsize>(part.size()));
  }
}

// Filesystems that copy or tell holes as some do: a kernel copy that fails
// with EIO after copying 4 KiB goes on from where it stopped, one that
// answers 0 before the end is checked and the chunk read instead, and
// where SEEK_DATA fails with EINVAL the rest of the input is data. Each
// run gives every chunk whole, byte for byte, and exit code 0.
TEST_F(ConsoleE2eTest, FilesystemsThatCopyOrTellHolesOddlyStillGiveEveryChunkWhole) {
  if (TargetName() != "linux") GTEST_SKIP() << "the kernel copies and holes are Linux's";
  const std::string copied = Picture(5000) + MakeWave(8000, 2, 16, (2 << 20) + 5000) +
                             Filler(3000) + MakeWave(11025, 1, 8, 100);
  // 64 KiB of data, 4 MiB of hole, two recordings.
  std::string sparse = Picture(65536) + std::string(4 << 20, '\0');
  sparse += MakeWave(8000, 1, 8, 300000) + Filler(1000) + MakeWave(8000, 1, 8, 10);
  const struct {
    const char* variable;
    const std::string& content;
  } cases[] = {
      {"TOBRISK_ODD_COPY=partial-eio", copied},
      {"TOBRISK_ODD_COPY=zero", copied},
      {"TOBRISK_ODD_SEEK=einval", sparse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    std::filesystem::remove(dir_ / "in_1.wav");
    std::filesystem::remove(dir_ / "in_2.wav");
    WriteLeavingHoles(dir_ / "in.jpg", c.content);
    ASSERT_EQ(ReadFile(dir_ / "in.jpg"), c.content);
    std::int64_t counter = 0;
    const ModelResult model =
        ModelConsoleRun(c.content, "in.jpg", {"in_1.wav", "in_2.wav"}, counter);
    ASSERT_EQ(model.chunks.size(), 2u);
    RunOptions options{{"in.jpg"}, dir_.path().string()};
    options.direct = true;
    options.environment = {std::string("LD_PRELOAD=") + TOBRISK_ODD_COPIES_AND_SEEKS,
                           "TOBRISK_ODD_FILE=in.jpg", c.variable};
    const RunResult result = RunProgram(options);
    EXPECT_EQ(result.out, BannerLine() + model.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(
        FolderContents(dir_.path()),
        (std::map<std::string, std::string>{
            {"in.jpg", c.content}, {"in_1.wav", model.chunks[0]}, {"in_2.wav", model.chunks[1]}}));
  }
}

TEST_F(ConsoleE2eTest, FileAndPipeReceiveTheSameBytes) {
  const std::string content =
      Picture(3000) + MakeWave(8000, 2, 8, 3000) + Filler(2000) + MakeWave(11025, 1, 8, 100);
  WriteFile(dir_ / "two.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model =
      ModelConsoleRun(content, "two.jpg", {"two_1.wav", "two_2.wav"}, counter);
  const RunResult to_file = Run({"two.jpg"}, StdoutKind::kFile);
  std::filesystem::remove(dir_ / "two_1.wav");
  std::filesystem::remove(dir_ / "two_2.wav");
  const RunResult to_pipe = Run({"two.jpg"}, StdoutKind::kPipe);
  EXPECT_EQ(to_file.out, BannerLine() + model.out);
  EXPECT_EQ(to_pipe.out, to_file.out);
  EXPECT_EQ(to_pipe.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "two_1.wav"), model.chunks[0]);
  EXPECT_EQ(ReadFile(dir_ / "two_2.wav"), model.chunks[1]);
}

TEST_F(ConsoleE2eTest, NonBlockingPipeThatFillsUpStillGetsEveryByte) {
  // Whoever shares the pipe may have made it non-blocking; a full pipe then
  // refuses bytes for a while, which is no failure.
  std::string content;
  std::vector<std::string> names;
  for (int i = 1; i <= 3000; ++i) {
    content += Filler(20) + MakeWave(8000, 1, 8, 4);
    names.push_back("many_" + std::to_string(i) + ".wav");
  }
  WriteFile(dir_ / "many.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, "many.jpg", names, counter);
  ASSERT_GT(model.out.size(), 200000u);  // well over what a pipe holds
  const RunResult result = Run({"many.jpg"}, StdoutKind::kNonBlockingPipe);
  EXPECT_TRUE(result.pipe_filled) << "the pipe never filled up";
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.out == BannerLine() + model.out) << result.out.size() << " bytes";
}

TEST_F(ConsoleE2eTest, SeveralInputsInOrderWithMissingOnesAndTheCounterCarried) {
  const std::string first = Filler(700) + MakeWave(8000, 1, 8, 200);
  const std::string second = Filler(61) + MakeWave(44100, 2, 16, 64);
  WriteFile(dir_ / "a.jpg", first);
  WriteFile(dir_ / "b", second);
  std::int64_t counter = 0;
  std::string expected = BannerLine();
  expected += ModelConsoleRun(first, "a.jpg", {"a_1.wav"}, counter).out;
  expected += Line("FAILED: File -h does not exist!");
  expected += Line("FAILED: File *.gif does not exist!");
  expected += ModelConsoleRun(second, "b", {"b_1.wav"}, counter).out;
  expected += Line("FAILED: File nothing.jpg does not exist!");
  // The counter leaves the same input twice with new numbers.
  expected += ModelConsoleRun(first, "a.jpg", {"a_2.wav"}, counter).out;
  const RunResult result = Run({"a.jpg", "-h", "*.gif", "b", "nothing.jpg", "a.jpg"});
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  // 800 ms after each of the three inputs that were scanned to their end.
  EXPECT_GE(result.elapsed_ms, 3 * 800);
  EXPECT_EQ(ReadFile(dir_ / "a_2.wav"), ReadFile(dir_ / "a_1.wav"));
  EXPECT_EQ(ReadFile(dir_ / "b_1.wav"), second.substr(61));
}

// An empty argument names no file and is no input: no "FAILED: File  does
// not exist!" line for it. (On Windows the command line cannot even carry
// one: a lone pair of double quotes is dropped.)
TEST_F(ConsoleE2eTest, EmptyArgumentsAreNoInputs) {
  const std::string content = Filler(100) + MakeWave(8000, 1, 8, 30);
  WriteFile(dir_ / "a.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(content, "a.jpg", {"a_1.wav"}, counter);
  const RunResult result = Run({"", "a.jpg", ""});
  EXPECT_EQ(result.out, BannerLine() + model.out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      FolderContents(dir_.path()),
      (std::map<std::string, std::string>{{"a.jpg", content}, {"a_1.wav", content.substr(100)}}));
}

TEST_F(ConsoleE2eTest, ExistingFilesAreNeverChanged) {
  const std::string wave = MakeWave(8000, 1, 8, 500);
  WriteFile(dir_ / "memo.jpg", Picture(10) + wave);
  WriteFile(dir_ / "memo_1.wav", "older recording");
  WriteFile(dir_ / "memo_3.wav", "another one");
  const RunResult result = Run({"memo.jpg"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find(Line("Extracted: memo_2.wav")), std::string::npos);
  EXPECT_EQ(FolderContents(dir_.path()),
            (std::map<std::string, std::string>{{"memo.jpg", Picture(10) + wave},
                                                {"memo_1.wav", "older recording"},
                                                {"memo_2.wav", wave},
                                                {"memo_3.wav", "another one"}}));
}

// The output names one run reports, in order.
std::vector<std::string> ExtractedNames(const std::string& out) {
  std::vector<std::string> names;
  const std::string mark = "Extracted: ";
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) {
    at += mark.size();
    names.push_back(out.substr(at, out.find(LineEnd(), at) - at));
  }
  return names;
}

// Two runs over one input with many chunks, started together in one
// folder: a name one run finds free may be created by the other before it
// creates it; it is then passed over. Both runs end normally, and each
// chunk lies in exactly one file of each run. Started anew until the two
// runs' numbers interleave, which shows that they did meet.
TEST_F(ConsoleE2eTest, TwoRunsAtOnceShareTheNamesAndBothSucceed) {
  std::string content;
  constexpr int kChunks = 600;
  for (int i = 0; i < kChunks; ++i) {
    content += Filler(10) + MakeWave(8000 + static_cast<std::uint32_t>(i), 1, 8,
                                     static_cast<std::uint32_t>(20 + i % 40));
  }
  bool met = false;
  for (int round = 0; round < 5 && !met; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    WriteFile(dir / "x.jpg", content);
    RunOptions options{{"x.jpg"}, dir.path().string()};
    options.timeout_seconds = 100;
    StartedProgram first(options);
    StartedProgram second(options);
    const RunResult results[] = {first.Wait(), second.Wait()};
    std::map<std::string, std::string> expected = {{"x.jpg", content}};
    std::vector<std::vector<int>> numbers(2);
    for (std::size_t run = 0; run < 2; ++run) {
      const RunResult& result = results[run];
      EXPECT_EQ(result.err, "") << "run " << run;
      EXPECT_EQ(result.exit_code, 0) << "run " << run;
      const std::vector<std::string> names = ExtractedNames(result.out);
      ASSERT_EQ(names.size(), static_cast<std::size_t>(kChunks)) << "run " << run;
      std::int64_t counter = 0;
      const ModelResult model = ModelConsoleRun(content, "x.jpg", names, counter);
      EXPECT_TRUE(result.out == BannerLine() + model.out) << "run " << run;
      for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(expected.emplace(names[i], model.chunks.at(i)).second)
            << names[i] << " reported by both runs";
        numbers[run].push_back(std::stoi(names[i].substr(2)));
      }
    }
    EXPECT_EQ(FolderContents(dir.path()), expected);
    if (HasFailure()) return;
    met = numbers[0].front() < numbers[1].back() && numbers[1].front() < numbers[0].back();
  }
  EXPECT_TRUE(met) << "the two runs never ran at the same time";
}

TEST_F(ConsoleE2eTest, ShippedSampleGivesItsMemo) {
  const std::string samples = TOBRISK_SAMPLES_DIR;
  const std::string content = ReadFile(samples + "/voice-memo.jpg");
  WriteFile(dir_ / "voice-memo.jpg", content);
  std::int64_t counter = 0;
  const ModelResult model =
      ModelConsoleRun(content, "voice-memo.jpg", {"voice-memo_1.wav"}, counter);
  const RunResult result = Run({"voice-memo.jpg"});
  EXPECT_EQ(result.out, BannerLine() + model.out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "voice-memo_1.wav"), ReadFile(samples + "/memo.wav"));
  EXPECT_NE(result.out.find(Line("SampleRate:8000Hz , Channels:1 , BitsPerSample:16")),
            std::string::npos);
}

// Recordings as ffmpeg and sox write them, each appended to a picture,
// then all of them in one: RF64 as ffmpeg writes it to a file, RF64 left
// unfinished on a pipe (its sizes all 0: it runs to the end of the input),
// and RIFF ones with a JUNK chunk that holds room for ds64, bext before fmt
// and WAVE_FORMAT_EXTENSIBLE, which stay RIFF chunks.
TEST_F(ConsoleE2eTest, RecordingsOfRealWritersComeOutByteForByte) {
  const std::string writers = TOBRISK_WAV_WRITERS_DIR;
  const std::string cover = ReadFile(writers + "/cover.jpg");
  const std::string mono16 = "SampleRate:8000Hz , Channels:1 , BitsPerSample:16";
  // A RIFF chunk's line is read at the canonical header's offsets, where
  // JUNK and bext hold zeros; an RF64 chunk's comes from its fmt chunk.
  const std::string zeros = "SampleRate:0Hz , Channels:0 , BitsPerSample:0";
  const std::vector<std::pair<std::string, std::string>> recordings = {
      {"rf64_always_s16.wav", mono16},
      {"rf64_auto_s16.wav", zeros},
      {"bext_first_s16.wav", zeros},
      {"ext_5.1_s24.wav", "SampleRate:8000Hz , Channels:6 , BitsPerSample:24"},
      {"pipe_ffmpeg_rf64.wav", mono16},
  };
  std::string all = cover;
  std::vector<std::string> names;
  for (const auto& [file, format] : recordings) {
    SCOPED_TRACE(file);
    const std::string recording = ReadFile(std::string(writers).append("/").append(file));
    const std::string content = cover + recording;
    WriteFile(dir_ / "photo.jpg", content);
    std::int64_t counter = 0;
    const ModelResult model = ModelConsoleRun(content, "photo.jpg", {"photo_1.wav"}, counter);
    const RunResult result = Run({"photo.jpg"});
    EXPECT_EQ(result.out, BannerLine() + model.out);
    EXPECT_NE(result.out.find(Line(format) + Line("Extracted: photo_1.wav")), std::string::npos);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(
        FolderContents(dir_.path()),
        (std::map<std::string, std::string>{{"photo.jpg", content}, {"photo_1.wav", recording}}));
    std::filesystem::remove(dir_ / "photo_1.wav");
    all += recording;
    names.push_back("all_" + std::to_string(names.size() + 1) + ".wav");
  }
  std::filesystem::remove(dir_ / "photo.jpg");
  WriteFile(dir_ / "all.jpg", all);
  std::int64_t counter = 0;
  const ModelResult model = ModelConsoleRun(all, "all.jpg", names, counter);
  const RunResult result = Run({"all.jpg"});
  EXPECT_EQ(result.out, BannerLine() + model.out);
  EXPECT_NE(result.out.find(Line("SUCCESS: Wav files extracted: 5 from all.jpg")),
            std::string::npos);
  std::map<std::string, std::string> expected{{"all.jpg", all}};
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    expected[names[i]] = ReadFile(std::string(writers).append("/").append(recordings[i].first));
  }
  EXPECT_EQ(FolderContents(dir_.path()), expected);
}

TEST_F(ConsoleE2eTest, InputWithoutRecordingSaysSo) {
  WriteFile(dir_ / "plain.jpg", Picture(2000));
  const RunResult result = Run({"plain.jpg"});
  std::int64_t counter = 0;
  EXPECT_EQ(result.out,
            BannerLine() + ModelConsoleRun(Picture(2000), "plain.jpg", {}, counter).out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(FolderContents(dir_.path()).size(), 1u);
}

}  // namespace
}  // namespace tobrisk::test_support
