// A run over a library passes over a chunk that is already saved under one
// of its output names: only a file of the chunk's exact bytes counts.
#include "core/saved_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/file_system.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::FolderContents;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

// The lines a run reports for `sink`, nothing else.
std::vector<std::string> Lines(const RecordingSink& sink) {
  std::vector<std::string> lines;
  for (const std::string& call : sink.calls) {
    if (call.rfind("WriteLine:", 0) == 0) lines.push_back(call.substr(10));
  }
  return lines;
}

std::int32_t RunOverLibrary(const std::string& path, RecordingSink& sink,
                            std::string* chunk_in_hand) {
  return ExtractFromFile(
      path, sink, PlatformFileSystem(),
      ExtractionOptions{.pass_over_saved = true, .chunk_in_hand = chunk_in_hand});
}

// What stands under the first output name decides: the chunk is found
// there only when that is a file of exactly its bytes; else the name is
// passed over, left as it is, and the chunk saved under the next.
TEST(SavedCopy, OnlyAFileOfTheChunksExactBytesCountsAsSaved) {
  const std::string wave = MakeWave(8000, 1, 8, 300);
  std::string other = wave;
  other[200] ^= 1;
  const struct {
    const char* what;
    std::function<void(const std::string& name)> make;
    bool saved;
  } cases[] = {
      {"the same bytes", [&](const std::string& name) { WriteFile(name, wave); }, true},
      {"other bytes", [&](const std::string& name) { WriteFile(name, other); }, false},
      {"one byte shorter",
       [&](const std::string& name) { WriteFile(name, wave.substr(0, wave.size() - 1)); }, false},
      {"one byte longer", [&](const std::string& name) { WriteFile(name, wave + "x"); }, false},
      {"empty", [&](const std::string& name) { WriteFile(name, ""); }, false},
      {"a folder", [&](const std::string& name) { std::filesystem::create_directory(name); },
       false},
#ifndef _WIN32
      {"a link to the same bytes",
       [&](const std::string& name) {
         WriteFile(name + ".target", wave);
         std::filesystem::create_symlink(name + ".target", name);
       },
       false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string photo = dir / "photo.jpg";
    WriteFile(photo, Filler(500) + wave + Filler(100));
    const std::string first = dir / "photo_1.wav", second = dir / "photo_2.wav";
    c.make(first);
    const auto before = FolderContents(dir.path());
    RecordingSink sink;
    std::string in_hand = "stale";
    EXPECT_EQ(RunOverLibrary(photo, sink, &in_hand), 1);
    EXPECT_EQ(in_hand, "");
    EXPECT_EQ(Lines(sink)[2], c.saved ? "Already saved: " + first : "Extracted: " + second);
    EXPECT_EQ(Lines(sink)[3], "SUCCESS: Wav files extracted: 1 from photo.jpg");
    auto after = FolderContents(dir.path());
    if (!c.saved) {
      EXPECT_EQ(after["photo_2.wav"], wave);
      after.erase("photo_2.wav");
    }
    EXPECT_EQ(after, before);
  }
}

// A chunk cut short by the end of the input is saved up to that end and
// then is the read error; a later run finds that copy and fails there in
// the same way, naming it as the chunk in hand, and makes no new file.
TEST(SavedCopy, ACutChunkIsFoundAsItsCopyWasLeft) {
  TempDir dir;
  const std::string photo = dir / "photo.jpg";
  const std::string cut = MakeChunk(5000, Filler(600));
  WriteFile(photo, Filler(300) + MakeWave(8000, 1, 8, 50) + Filler(300) + cut);
  for (const char* run : {"first", "second"}) {
    SCOPED_TRACE(run);
    RecordingSink sink;
    std::string in_hand;
    EXPECT_THROW(RunOverLibrary(photo, sink, &in_hand), EReadError);
    EXPECT_EQ(in_hand, dir / "photo_2.wav");
    EXPECT_EQ(ReadFile(dir / "photo_2.wav"), cut);
    EXPECT_EQ(FolderContents(dir.path()).size(), 3u);
  }
  // A copy with one byte less is another file: the next name is taken.
  WriteFile(dir / "photo_2.wav", cut.substr(0, cut.size() - 1));
  RecordingSink sink;
  std::string in_hand;
  EXPECT_THROW(RunOverLibrary(photo, sink, &in_hand), EReadError);
  EXPECT_EQ(in_hand, dir / "photo_3.wav");
  EXPECT_EQ(ReadFile(dir / "photo_3.wav"), cut);
}

// Two equal recordings in one picture are two outputs, and a later run
// finds each under its own name, in order, rather than both under the
// first.
TEST(SavedCopy, EqualChunksOfOnePictureAreFoundEachUnderItsOwnName) {
  TempDir dir;
  const std::string photo = dir / "photo.jpg";
  const std::string wave = MakeWave(8000, 1, 8, 40);
  WriteFile(photo, Filler(100) + wave + Filler(100) + wave + Filler(100));
  RecordingSink first;
  EXPECT_EQ(RunOverLibrary(photo, first, nullptr), 2);
  const auto saved = FolderContents(dir.path());
  RecordingSink second;
  EXPECT_EQ(RunOverLibrary(photo, second, nullptr), 2);
  const std::vector<std::string> lines = Lines(second);
  EXPECT_EQ(lines[2], "Already saved: " + (dir / "photo_1.wav"));
  EXPECT_EQ(lines[5], "Already saved: " + (dir / "photo_2.wav"));
  EXPECT_EQ(FolderContents(dir.path()), saved);
}

// The plain call keeps taking the next free number: it never compares.
TEST(SavedCopy, ThePlainCallSavesAgainUnderTheNextNumber) {
  TempDir dir;
  const std::string photo = dir / "photo.jpg";
  const std::string wave = MakeWave(8000, 1, 8, 40);
  WriteFile(photo, Filler(100) + wave);
  WriteFile(dir / "photo_1.wav", wave);
  RecordingSink sink;
  EXPECT_EQ(ExtractFromFile(photo, sink), 1);
  EXPECT_EQ(ReadFile(dir / "photo_2.wav"), wave);
}

}  // namespace
}  // namespace tobrisk
