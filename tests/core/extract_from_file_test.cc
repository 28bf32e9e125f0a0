/*
 * Runs ExtractFromFile on inputs built in a temporary directory and compares the files it leaves
 * and the calls its sink recorded. The scan looks for the tag RIFF, copies the tag, the size field
 * and as many bytes as that field says into a numbered .wav file, reports three lines and goes on
 * behind the chunk. A scan that succeeds ends with ScanEnded, ScanFinished and a result line; one
 * that fails stops at ScanEnded. Faults are brought in through a file system put before the
 * platform's or through the sink's on_call. StepCounter is shared between calls, so the fixture
 * resets it.
 */
#include "core/extract_from_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/forwarding_file_system.h"
#include "core/step_counter.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;
using Calls = std::vector<std::string>;

// Drops the progress calls, so that expectations can compare whole lists or fixed positions
// without depending on how often progress was shown. What is left for an extracted chunk is three
// lines: the first chunk's stand at 2, 3 and 4, the second's at 5, 6 and 7.
Calls WithoutProgress(const Calls& calls) {
  Calls kept;
  for (const std::string& call : calls) {
    if (call.rfind("ShowProgress:", 0) != 0) kept.push_back(call);
  }
  return kept;
}

std::string FormatLine(const std::string& wave) {
  // SampleRate at header offset 20, Channels at 18, BitsPerSample at 30,
  // counted from the byte after the tag.
  auto u = [&](std::size_t at, int width) {
    std::uint32_t value = 0;
    // Fields are little-endian, so the bytes are taken from the highest down: 44 AC 00 00 gives
    // 0xAC44, which is 44100. The 4 added to the offset skips the tag, and the cast keeps bytes
    // above 7F from being extended with their sign.
    for (int i = width - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(wave[4 + at + static_cast<std::size_t>(i)]);
    }
    return std::to_string(value);
  };
  return "SampleRate:" + u(20, 4) + "Hz , Channels:" + u(18, 2) + " , BitsPerSample:" + u(30, 2);
}

class ExtractFromFileTest : public ::testing::Test {
 protected:
  // The counter outlives a call of ExtractFromFile, so without this a test would start with the
  // steps of the one before it.
  void SetUp() override { StepCounter = 0; }

  // Calls pile up in the one sink over several runs within a test; a test that looks at a later
  // run by position has to clear them first.
  std::int32_t Run(const std::string& path) {
    return ExtractFromFile(path, sink_, PlatformFileSystem());
  }
  // Listing the whole directory also shows outputs that nobody expected. A set is used because
  // directory iteration has no fixed order.
  std::set<std::string> FilesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
  RecordingSink sink_;
};

TEST_F(ExtractFromFileTest, MissingInputOrDirectoryGivesOnlyTheMissingLine) {
  const std::string missing = dir_ / "nothing.jpg";
  EXPECT_EQ(Run(missing), 0);
  // A directory under the input's name counts as missing. In both cases the call returns 0 without
  // throwing, and neither FileStarted nor a scan call is recorded.
  std::filesystem::create_directory(dir_ / "folder.jpg");
  EXPECT_EQ(Run(dir_ / "folder.jpg"), 0);
  EXPECT_EQ(sink_.calls,
            (Calls{"WriteLine:FAILED: File " + missing + " does not exist!",
                   "WriteLine:FAILED: File " + (dir_ / "folder.jpg") + " does not exist!"}));
}

TEST_F(ExtractFromFileTest, InputsOfFourBytesOrFewerTakeNoStep) {
  // Four bytes are too few even when they are the whole tag, because a tag is looked for only
  // where at least one byte follows it. The scan is still started and finished, and the input ends
  // in the ordinary failure line.
  for (const std::string content : {"", "R", "RIF", "RIFF", "abcd"}) {
    sink_.calls.clear();
    // Starting from a value other than zero tells a counter left alone from one that was reset.
    StepCounter = 7;
    const std::string path = dir_ / "tiny.bin";
    WriteFile(path, content);
    EXPECT_EQ(Run(path), 0);
    EXPECT_EQ(sink_.calls, (Calls{"FileStarted:" + path, "ScanStarted", "ScanEnded", "ScanFinished",
                                  "WriteLine:FAILED: Wav data was not found in the input file."}))
        << "content " << content;
    EXPECT_EQ(StepCounter, 7);
  }
  EXPECT_EQ(FilesInDir(), std::set<std::string>{"tiny.bin"});
}

// A tag at offset 0 is found like one further in. The line for the chunk names the output with its
// directory, while the closing line gives just the input's file name.
TEST_F(ExtractFromFileTest, WaveFileAsInputComesOutIdentical) {
  const std::string wave = MakeWave(44100, 2, 16, 5000);
  const std::string path = dir_ / "memo.wav";
  WriteFile(path, wave);
  EXPECT_EQ(Run(path), 1);
  EXPECT_EQ(ReadFile(dir_ / "memo_1.wav"), wave);
  EXPECT_EQ(WithoutProgress(sink_.calls),
            (Calls{"FileStarted:" + path, "ScanStarted", "WriteLine:Signature found.",
                   "WriteLine:SampleRate:44100Hz , Channels:2 , BitsPerSample:16",
                   "WriteLine:Extracted: " + (dir_ / "memo_1.wav"), "ScanEnded", "ScanFinished",
                   "WriteLine:SUCCESS: Wav files extracted: 1 from memo.wav"}));
}

TEST_F(ExtractFromFileTest, PictureWithAppendedRecordingGivesTheRecording) {
  const std::string picture = "\xFF\xD8\xFF\xE0" + Filler(3000, 'j') + "\xFF\xD9";
  const std::string wave = MakeWave(8000, 1, 8, 12345);
  const std::string path = dir_ / "photo.jpg";
  WriteFile(path, picture + wave);
  EXPECT_EQ(Run(path), 1);
  EXPECT_EQ(ReadFile(dir_ / "photo_1.wav"), wave);
  EXPECT_EQ(FilesInDir(), (std::set<std::string>{"photo.jpg", "photo_1.wav"}));
  EXPECT_EQ(sink_.calls.back(), "WriteLine:SUCCESS: Wav files extracted: 1 from photo.jpg");
}

TEST_F(ExtractFromFileTest, EveryRiffChunkOfAnyFormIsExtractedAndReported) {
  // An AVI-like RIFF chunk: the format line shows whatever bytes stand at
  // the fixed offsets.
  std::string body = "AVI LIST" + Le32(0) + Filler(30, '\x01');
  const std::string chunk = MakeChunk(static_cast<std::uint32_t>(body.size()), body);
  const std::string path = dir_ / "clip";
  // The two bytes in front put the tag at offset 2, and an input name without an extension simply
  // gets the number and .wav added.
  WriteFile(path, "zz" + chunk + "zz");
  EXPECT_EQ(Run(path), 1);
  EXPECT_EQ(ReadFile(dir_ / "clip_1.wav"), chunk);
  const Calls calls = WithoutProgress(sink_.calls);
  EXPECT_EQ(calls[3], "WriteLine:" + FormatLine(chunk));
  // Worked by hand as a check on FormatLine: the filler covers header offsets 16 to 45, so the
  // sample rate reads 0x01010101, which is 16843009, and the two-byte fields read 0x0101, which is
  // 257.
  EXPECT_EQ(calls[3], "WriteLine:SampleRate:16843009Hz , Channels:257 , BitsPerSample:257");
}

TEST_F(ExtractFromFileTest, OtherCasesOfTheLettersNeverMatch) {
  const std::string path = dir_ / "case.jpg";
  // The filler at the end keeps the last spelling out of the final four bytes, where even a
  // correct tag would not be found and the test would prove nothing.
  WriteFile(path, "riff" + Le32(4) + "WAVE Riff" + Le32(0) + "rIFF RIFf" + Filler(8));
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(sink_.calls.back(), "WriteLine:FAILED: Wav data was not found in the input file.");
}

TEST_F(ExtractFromFileTest, LastFourBytesNeverFormATag) {
  const std::string path = dir_ / "end.jpg";
  // The tag stands at offset 100 of 104 bytes, which is size minus four. The last offset examined
  // is size minus five, so this input has no chunk and leaves no output.
  WriteFile(path, Filler(100) + "RIFF");
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(FilesInDir(), std::set<std::string>{"end.jpg"});
}

TEST_F(ExtractFromFileTest, TagAtSizeMinusFiveLeavesTheTagAndTheByteAfterIt) {
  const std::string path = dir_ / "cut.jpg";
  // Now 105 bytes: the tag at offset 100 is the last one that can be found. Just one byte of the
  // four-byte size field is there, so the chunk's length cannot be read and the call throws after
  // saving what there is.
  WriteFile(path, Filler(100) + "RIFF\x10");
  EXPECT_THROW(Run(path), EReadError);
  EXPECT_EQ(ReadFile(dir_ / "cut_1.wav"), "RIFF\x10");
  const Calls calls = WithoutProgress(sink_.calls);
  // The three report lines come after a chunk has been copied completely, so a cut chunk leaves
  // none of them. ScanFinished is missing as well, since the scan did not get through.
  EXPECT_EQ(calls, (Calls{"FileStarted:" + path, "ScanStarted", "ScanEnded"}));
}

TEST_F(ExtractFromFileTest, ChunkLongerThanTheInputKeepsEveryByteOfIt) {
  const std::string body = Filler(2 * 61440 + 100, 'd');
  const std::string path = dir_ / "long.jpg";
  // The size field promises 184320 bytes and the input holds 122980 of them, two blocks of 61440
  // and 100 bytes of a third. The partly filled last block has to reach the output before the read
  // error leaves.
  WriteFile(path, "ab" + MakeChunk(3 * 61440, body));
  EXPECT_THROW(Run(path), EReadError);
  EXPECT_EQ(ReadFile(dir_ / "long_1.wav"), MakeChunk(3 * 61440, body));
  EXPECT_EQ(WithoutProgress(sink_.calls).back(), "ScanEnded");
}

TEST_F(ExtractFromFileTest, ShortChunkWithinOneBlockKeepsEveryByteOfIt) {
  const std::string path = dir_ / "short.jpg";
  // The size field asks for one byte more than there is, so the error has to come even though the
  // chunk is nearly complete.
  WriteFile(path, MakeChunk(1000, Filler(999)));
  EXPECT_THROW(Run(path), EReadError);
  EXPECT_EQ(ReadFile(dir_ / "short_1.wav"), MakeChunk(1000, Filler(999)));
}

// However a chunk is cut, its output holds every byte of it that the input
// holds, from the tag to the end of the input, and then comes the read
// error; an output that cannot take those last bytes gives the write error.
TEST_F(ExtractFromFileTest, CutChunkKeepsEveryByteTheInputHolds) {
  const std::string wave = MakeWave(8000, 1, 16, 41000);
  const struct {
    const char* what;
    std::string before;  // the bytes before the tag
    std::string chunk;   // from the tag to the end of the input
    // How many bytes the output takes before a write fails; a negative number means no limit.
    std::int64_t capacity;
    const char* failure;
  } cases[] = {
      {"cut by one byte", Filler(700), wave.substr(0, wave.size() - 1), -1, "Stream read error"},
      {"cut inside the first block", "ab", MakeChunk(5000, Filler(3001, 'd')), -1,
       "Stream read error"},
      {"cut after whole blocks", "ab", MakeChunk(3 * 61440, Filler(std::size_t{2} * 61440, 'd')),
       -1, "Stream read error"},
      {"cut inside a later block", "", MakeChunk(3 * 61440, Filler(61440 + 7, 'd')), -1,
       "Stream read error"},
      {"size field larger than the rest", Filler(30), MakeChunk(0xFFFFFFFFu, Filler(400, 'd')), -1,
       "Stream read error"},
      {"cut inside the size field", Filler(100), "RIFF\x10\x20\x30", -1, "Stream read error"},
      {"output full at the last bytes", "ab", MakeChunk(5000, Filler(300, 'd')), 200,
       "Stream write error"},
      {"output full at the size field", Filler(100), "RIFF\x10\x20", 5, "Stream write error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory of its own lets each case write cut_1.wav. The counter is reset below for the
    // same reason: SetUp runs once for the test, not once per case.
    TempDir dir;
    const std::string path = dir / "cut.jpg";
    WriteFile(path, c.before + c.chunk);
    test_support::FaultyFileSystem files(PlatformFileSystem());
    files.output_capacity = c.capacity;
    RecordingSink sink;
    StepCounter = 0;
    try {
      ExtractFromFile(path, sink, files);
      // Records the failure and lets the remaining cases run, where FAIL would return from the
      // test.
      ADD_FAILURE() << "no failure";
    } catch (const EFilerError& failure) {
      EXPECT_EQ(failure.Message(), c.failure);
    }
    // A full output keeps the bytes up to its limit: with a capacity of 5, the tag and the first
    // byte of the size field stay. The write error then takes the place of the read error that the
    // cut would otherwise give.
    const std::string kept =
        c.capacity < 0 ? c.chunk : c.chunk.substr(0, static_cast<std::size_t>(c.capacity));
    EXPECT_EQ(ReadFile(dir / "cut_1.wav"), kept);
    EXPECT_EQ(WithoutProgress(sink.calls),
              (Calls{"FileStarted:" + path, "ScanStarted", "ScanEnded"}));
  }
}

TEST_F(ExtractFromFileTest, ChunkSizeZeroGivesEightBytesAndScanResumesAfterIt) {
  const std::string wave = MakeWave(22050, 1, 8, 10);
  const std::string path = dir_ / "zero.jpg";
  // The second tag starts at offset 8, directly behind the empty chunk. A scan that went on one
  // byte too late would miss it and return 1.
  WriteFile(path, "RIFF" + Le32(0) + wave + "tail");
  EXPECT_EQ(Run(path), 2);
  EXPECT_EQ(ReadFile(dir_ / "zero_1.wav"), "RIFF" + Le32(0));
  EXPECT_EQ(ReadFile(dir_ / "zero_2.wav"), wave);
}

TEST_F(ExtractFromFileTest, TagsInsideAChunkAreNotExamined) {
  const std::string inner = MakeWave(8000, 1, 8, 20);
  // The size covers the four letters WAVE as well as the inner wave, whose own tag stands at
  // offset 12. After copying, the scan jumps to the end of the outer chunk and so never compares
  // that tag.
  const std::string outer = MakeChunk(static_cast<std::uint32_t>(inner.size() + 4), "WAVE" + inner);
  const std::string path = dir_ / "nested.jpg";
  // Seven bytes behind the chunk leave three offsets to examine, so the scan really does go on
  // after the jump.
  WriteFile(path, outer + "endofit");
  EXPECT_EQ(Run(path), 1);
  EXPECT_EQ(ReadFile(dir_ / "nested_1.wav"), outer);
}

TEST_F(ExtractFromFileTest, PartialPeekKeepsOlderHeaderBytes) {
  // The second chunk is 2 bytes long and ends the input: its peek replaces
  // only header bytes 0..5, so the format line keeps the first chunk's
  // sample rate, channels and bits.
  const std::string first = MakeWave(48000, 2, 24, 8);
  const std::string second = MakeChunk(2, "zz");
  const std::string path = dir_ / "peek.jpg";
  WriteFile(path, first + second);
  EXPECT_EQ(Run(path), 2);
  EXPECT_EQ(ReadFile(dir_ / "peek_2.wav"), second);
  const Calls calls = WithoutProgress(sink_.calls);
  EXPECT_EQ(calls[3], "WriteLine:SampleRate:48000Hz , Channels:2 , BitsPerSample:24");
  // The second chunk's own header would give no such values; they stand here because the header
  // buffer is kept from chunk to chunk within a call.
  EXPECT_EQ(calls[6], "WriteLine:SampleRate:48000Hz , Channels:2 , BitsPerSample:24");

  // As the first chunk of a call, the untouched bytes are zero.
  sink_.calls.clear();
  const std::string alone = dir_ / "alone.jpg";
  WriteFile(alone, "ab" + MakeChunk(2, "zz"));
  EXPECT_EQ(Run(alone), 1);
  // A header kept from the call before would show 48000 here, so the buffer must start as zeros in
  // each call.
  EXPECT_EQ(WithoutProgress(sink_.calls)[3],
            "WriteLine:SampleRate:0Hz , Channels:0 , BitsPerSample:0");
}

// One directory's state before the run and the outputs that two chunks then get, in the order of
// the chunks.
struct NumberingCase {
  std::vector<std::string> existing;
  std::vector<std::string> expected;  // names of the two outputs
};

// The search for a free number starts at 1 and, for the next chunk, above the number just taken.
// With p_2.wav present the first chunk takes 1; the second finds 2 occupied and takes 3. Gaps are
// filled, and existing files are never written over.
TEST_F(ExtractFromFileTest, OutputsTakeTheFirstFreeNumbersAboveTheLastOne) {
  const NumberingCase cases[] = {
      {{}, {"p_1.wav", "p_2.wav"}},
      {{"p_1.wav"}, {"p_2.wav", "p_3.wav"}},
      {{"p_2.wav"}, {"p_1.wav", "p_3.wav"}},
      {{"p_1.wav", "p_3.wav"}, {"p_2.wav", "p_4.wav"}},
  };
  const std::string first = MakeWave(8000, 1, 8, 3);
  const std::string second = MakeWave(16000, 1, 16, 4);
  for (const NumberingCase& c : cases) {
    TempDir dir;
    // The content carries the file's own name, so a file that was overwritten or swapped shows up
    // in the check at the end.
    for (const std::string& name : c.existing) WriteFile(dir / name, "keep " + name);
    const std::string path = dir / "p.jpg";
    WriteFile(path, first + second);
    EXPECT_EQ(ExtractFromFile(path, sink_), 2);
    EXPECT_EQ(ReadFile(dir / c.expected[0]), first);
    EXPECT_EQ(ReadFile(dir / c.expected[1]), second);
    for (const std::string& name : c.existing) {
      EXPECT_EQ(ReadFile(dir / name), "keep " + name);
    }
  }
}

TEST_F(ExtractFromFileTest, SecondRunOverTheSameInputWritesNewNumbers) {
  const std::string wave = MakeWave(8000, 1, 8, 30);
  const std::string path = dir_ / "twice.jpg";
  WriteFile(path, "jpeg" + wave + wave);
  EXPECT_EQ(Run(path), 2);
  EXPECT_EQ(Run(path), 2);
  // Numbers are not remembered between calls: the second run finds 1 and 2 on the disk and
  // therefore takes 3 and 4. Running again adds copies and replaces nothing.
  EXPECT_EQ(FilesInDir(), (std::set<std::string>{"twice.jpg", "twice_1.wav", "twice_2.wav",
                                                 "twice_3.wav", "twice_4.wav"}));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(ReadFile(dir_ / ("twice_" + std::to_string(i) + ".wav")), wave);
  }
}

// A folder under an output name is passed over like a file: the existence
// test does not count it, and its exclusive creation finds the name taken.
TEST_F(ExtractFromFileTest, OutputNameThatIsADirectoryIsPassedOver) {
  std::filesystem::create_directory(dir_ / "d_1.wav");
  const std::string path = dir_ / "d.jpg";
  const std::string wave = MakeWave(8000, 1, 8, 3);
  WriteFile(path, wave);
  EXPECT_EQ(Run(path), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "d_1.wav"));
  EXPECT_EQ(ReadFile(dir_ / "d_2.wav"), wave);
  // The report has to name the number really taken, not the first one tried.
  EXPECT_EQ(WithoutProgress(sink_.calls)[4], "WriteLine:Extracted: " + (dir_ / "d_2.wav"));
}

// The platform's file services, recording every name that the existence
// test is asked about.
class ExistenceRecorder : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // The name is noted before the question is passed on, so the list keeps the order of asking. The
  // answer is the platform's own and the extraction goes as it would without the recorder.
  Existence TestExistence(const std::string& path) override {
    looked_up.push_back(path);
    return real().TestExistence(path);
  }
  Calls looked_up;
};

// Each chunk's search starts above the number the last one took: one
// existence test per chunk, not one per number below it for every chunk.
TEST_F(ExtractFromFileTest, ManyChunksLookUpEachOutputNameOnceInOrder) {
  constexpr int kChunks = 40;
  std::string input = "jpeg";
  for (int i = 0; i < kChunks; ++i) input += MakeWave(8000, 1, 8, 2);
  const std::string path = dir_ / "many.jpg";
  WriteFile(path, input);
  ExistenceRecorder files(PlatformFileSystem());
  EXPECT_EQ(ExtractFromFile(path, sink_, files), kChunks);
  // The input is asked about first, then the outputs from 1 to 40, which makes 41 lookups.
  // Starting again from 1 for each chunk would make the number of lookups grow with the square of
  // the chunks.
  Calls expected{path};
  for (int i = 1; i <= kChunks; ++i)
    expected.push_back(dir_ / ("many_" + std::to_string(i) + ".wav"));
  EXPECT_EQ(files.looked_up, expected);
}

// Another run creates each of the first two names between the existence
// test and the creation: both are passed over, the other run's files stay
// as they are, and the next chunk goes on above the number taken.
TEST_F(ExtractFromFileTest, NameTakenAtItsCreationIsPassedOver) {
  test_support::FaultyFileSystem files(PlatformFileSystem());
  // The existence test can only say that a name was free a moment ago. What protects the other
  // run's file is a creation that fails if the name exists, and that failure must lead to the next
  // number instead of ending the run.
  files.names_taken_before_creation = 2;
  const std::string first = MakeWave(8000, 1, 8, 3);
  const std::string second = MakeWave(16000, 1, 16, 4);
  const std::string path = dir_ / "p.jpg";
  WriteFile(path, first + second);
  EXPECT_EQ(ExtractFromFile(path, sink_, files), 2);
  EXPECT_EQ(ReadFile(dir_ / "p_1.wav"), "taken by another run");
  EXPECT_EQ(ReadFile(dir_ / "p_2.wav"), "taken by another run");
  EXPECT_EQ(ReadFile(dir_ / "p_3.wav"), first);
  EXPECT_EQ(ReadFile(dir_ / "p_4.wav"), second);
  const Calls calls = WithoutProgress(sink_.calls);
  EXPECT_EQ(calls[4], "WriteLine:Extracted: " + (dir_ / "p_3.wav"));
  EXPECT_EQ(calls[7], "WriteLine:Extracted: " + (dir_ / "p_4.wav"));
}

TEST_F(ExtractFromFileTest, WriteFailureKeepsWhatTheOutputTook) {
  test_support::FaultyFileSystem files(PlatformFileSystem());
  // Enough for the tag and half of the size field. The partial output is left in place and not
  // deleted.
  files.output_capacity = 6;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  const std::string path = dir_ / "full.jpg";
  WriteFile(path, wave);
  EXPECT_THROW(ExtractFromFile(path, sink_, files), EWriteError);
  EXPECT_EQ(ReadFile(dir_ / "full_1.wav"), wave.substr(0, 6));
  EXPECT_EQ(WithoutProgress(sink_.calls).back(), "ScanEnded");
}

TEST_F(ExtractFromFileTest, FailingCloseIsTheWriteErrorBeforeTheScanGoesOn) {
  test_support::FaultyFileSystem files(PlatformFileSystem());
  files.fail_close = true;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  const std::string path = dir_ / "lost.jpg";
  // Two chunks, so that a missing lost_2.wav proves that the scan stopped at the failed close.
  WriteFile(path, wave + wave);
  EXPECT_THROW(ExtractFromFile(path, sink_, files), EWriteError);
  // The report lines come while the output is open; the close fails after
  // them, and the second chunk is never reached.
  EXPECT_EQ(WithoutProgress(sink_.calls),
            (Calls{"FileStarted:" + path, "ScanStarted", "WriteLine:Signature found.",
                   "WriteLine:" + FormatLine(wave), "WriteLine:Extracted: " + (dir_ / "lost_1.wav"),
                   "ScanEnded"}));
  EXPECT_EQ(ReadFile(dir_ / "lost_1.wav"), wave);
  EXPECT_FALSE(test_support::Exists(dir_ / "lost_2.wav"));
  // Handling the failure must not close the same output a second time.
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ExtractFromFileTest, FirstFailureCountsWhenTheCloseFailsAfterIt) {
  // A read error (the chunk runs past the end of the input), a write error
  // (the output takes 20 bytes) and a failing sink, each followed by a
  // close that fails too: the first failure is the one that leaves, and
  // the output is closed once.
  const std::string wave = MakeWave(8000, 1, 8, 100);
  // The size field says 500 and four bytes follow.
  WriteFile(dir_ / "cut.jpg", MakeChunk(500, "WAVE"));
  WriteFile(dir_ / "full.jpg", wave);
  WriteFile(dir_ / "sink.jpg", wave);
  const struct {
    const char* input;
    std::int64_t capacity;
    bool sink_fails;
    const char* failure;
  } cases[] = {
      {"cut", -1, false, "Stream read error"},
      {"full", 20, false, "Stream write error"},
      {"sink", -1, true, "sink"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    test_support::FaultyFileSystem files(PlatformFileSystem());
    files.fail_close = true;
    files.output_capacity = c.capacity;
    RecordingSink sink;
    if (c.sink_fails) {
      // Throws at the last of the three report lines, when the chunk has been copied but its
      // output is still open.
      sink.on_call = [](const std::string& call) {
        if (call.rfind("WriteLine:Extracted:", 0) == 0) throw std::runtime_error("sink");
      };
    }
    try {
      ExtractFromFile(dir_ / (std::string(c.input) + ".jpg"), sink, files);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& failure) {
      // The library's errors and the sink's runtime_error meet in std::exception, so what() can be
      // compared for all three cases. The text "sink" shows that a foreign exception leaves
      // unchanged and is not turned into a write error.
      EXPECT_STREQ(failure.what(), c.failure);
    }
    EXPECT_EQ(files.closes, 1);
    EXPECT_EQ(WithoutProgress(sink.calls).back(), "ScanEnded");
  }
}

TEST_F(ExtractFromFileTest, SinkFailureClosesFilesAndStillEndsTheScan) {
  const std::string wave = MakeWave(8000, 1, 8, 10);
  const std::string path = dir_ / "sink.jpg";
  // The second chunk is there to show that a failing sink ends the extraction: no sink_2.wav may
  // appear.
  WriteFile(path, wave + wave);
  sink_.on_call = [](const std::string& call) {
    if (call.rfind("WriteLine:Extracted:", 0) == 0) throw std::runtime_error("sink");
  };
  EXPECT_THROW(Run(path), std::runtime_error);
  // ScanEnded follows ScanStarted on the failing way out too, so a sink can rely on it to undo
  // what it set up at the start.
  EXPECT_EQ(WithoutProgress(sink_.calls).back(), "ScanEnded");
  // The output was complete and closed before the failure went on.
  EXPECT_EQ(ReadFile(dir_ / "sink_1.wav"), wave);
  EXPECT_FALSE(test_support::Exists(dir_ / "sink_2.wav"));
  // The input is closed: it can be replaced.
  std::filesystem::remove(path);
  EXPECT_FALSE(test_support::Exists(path));
}

TEST_F(ExtractFromFileTest, MissingInputBetweenOthersDoesNotDisturbThem) {
  const std::string wave = MakeWave(8000, 1, 8, 10);
  WriteFile(dir_ / "a.jpg", wave);
  WriteFile(dir_ / "c.jpg", wave);
  EXPECT_EQ(Run(dir_ / "a.jpg"), 1);
  // A missing input returns 0 and does not throw, so a caller can go on with the next path. The
  // file after it still gets number 1, as numbering belongs to one input and one call.
  EXPECT_EQ(Run(dir_ / "b.jpg"), 0);
  EXPECT_EQ(Run(dir_ / "c.jpg"), 1);
  EXPECT_EQ(ReadFile(dir_ / "c_1.wav"), wave);
}

}  // namespace
}  // namespace tobrisk
