// The fast scan against the literal one-step-at-a-time extraction, on many
// generated inputs and with read windows small enough that tags, chunks
// and progress reports fall on window ends all the time: every sink call,
// every failure, every byte left on disk and the step counter must be the
// same.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/extract_with_window.h"
#include "core/step_counter.h"
#include "tests/core/reference_extractor.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::testing::Le32;
using ::tobrisk::testing::MakeChunk;
using ::tobrisk::testing::MakeWave;
using ::tobrisk::testing::ReadFile;
using ::tobrisk::testing::RecordingSink;
using ::tobrisk::testing::TempDir;
using ::tobrisk::testing::WriteFile;

// What one run over a list of inputs gives.
struct Outcome {
  std::vector<std::vector<std::string>> calls;  // per input
  std::vector<std::string> ends;                // result or failure, per input
  std::int64_t step_counter = 0;
  std::map<std::string, std::string> files;     // everything in the folder

  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& outcome) {
  std::string text = "step counter " + std::to_string(outcome.step_counter) + "\n";
  for (std::size_t i = 0; i < outcome.calls.size(); ++i) {
    text += "input " + std::to_string(i) + " ends with " + outcome.ends[i] + "\n";
    for (const std::string& call : outcome.calls[i]) text += "  " + call + "\n";
  }
  for (const auto& [name, content] : outcome.files) {
    text += name + ": " + std::to_string(content.size()) + " bytes\n";
  }
  return text;
}

// One case: inputs scanned in order, starting from a given step count.
struct Case {
  std::vector<std::string> inputs;
  std::int64_t first_count = 0;
  std::string what;
};

class ScanEquivalence {
 public:
  // Runs the reference and then the fast scan with each window size over
  // the same inputs in the same folder, and compares the outcomes.
  void Check(const Case& c, const std::vector<std::size_t>& windows) {
    TempDir dir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      paths.push_back(dir / ("in" + std::to_string(i) + ".jpg"));
      WriteFile(paths.back(), c.inputs[i]);
    }
    const Outcome expected = Run(dir, paths, c.first_count, 0);
    for (const std::size_t window : windows) {
      ClearOutputs(dir, paths);
      const Outcome actual = Run(dir, paths, c.first_count, window);
      ASSERT_TRUE(actual == expected)
          << c.what << ", window " << window << "\nexpected:\n"
          << Describe(expected) << "actual:\n" << Describe(actual);
    }
  }

 private:
  // Window 0 stands for the reference.
  static Outcome Run(const TempDir& dir, const std::vector<std::string>& paths,
                     std::int64_t first_count, std::size_t window) {
    Outcome outcome;
    std::int64_t reference_count = first_count;
    StepCounter = first_count;
    for (const std::string& path : paths) {
      RecordingSink sink;
      try {
        const std::int32_t result =
            window == 0 ? testing::ReferenceExtractFromFile(path, sink, PlatformFileSystem(),
                                                            reference_count)
                        : ExtractFromFileWithWindow(path, sink, PlatformFileSystem(), window);
        outcome.ends.push_back("result " + std::to_string(result));
      } catch (const Exception& failure) {
        outcome.ends.push_back(std::string(failure.KindName()) + ": " + failure.Message());
      }
      outcome.calls.push_back(sink.calls);
    }
    outcome.step_counter = window == 0 ? reference_count : StepCounter;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      outcome.files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return outcome;
  }

  static void ClearOutputs(const TempDir& dir, const std::vector<std::string>& paths) {
    const std::set<std::string> inputs(paths.begin(), paths.end());
    std::vector<std::filesystem::path> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (!inputs.contains(entry.path().string())) outputs.push_back(entry.path());
    }
    for (const auto& output : outputs) std::filesystem::remove(output);
  }
};

// Window sizes: the smallest there is, odd ones, one that is a multiple of
// the vector width, and the one the programs use.
const std::vector<std::size_t> kWindows = {4, 5, 13, 64, 1 << 20};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t bound) {
    return static_cast<std::size_t>(random_() % bound);
  }

  std::string RandomBytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(Below(256));
    return bytes;
  }

  // Bytes made of pieces of the tag, real tags now and then.
  std::string Hostile(std::size_t length) {
    static const char* const kPieces[] = {"R", "RI", "RIF", "RIFR", "RIFF"};
    std::string bytes;
    while (bytes.size() < length) bytes += kPieces[Below(60) == 0 ? 4 : Below(4)];
    bytes.resize(length);
    return bytes;
  }

  // A RIFF chunk of one of the shapes that matter: a small wave, a body
  // with tags inside, size 0, size 0xFFFFFFFF, a size that runs past the
  // end of what follows it.
  std::string Chunk() {
    switch (Below(5)) {
      case 0:
        return MakeWave(8000 + static_cast<std::uint32_t>(Below(40000)), 1, 16,
                        static_cast<std::uint32_t>(Below(100)));
      case 1: {
        const std::string body = Hostile(Below(90));
        return MakeChunk(static_cast<std::uint32_t>(body.size()), body);
      }
      case 2:
        return MakeChunk(0, "");
      case 3:
        return MakeChunk(0xFFFFFFFFu, RandomBytes(Below(50)));
      default:
        return MakeChunk(static_cast<std::uint32_t>(100 + Below(100)), RandomBytes(Below(100)));
    }
  }

  // Filler and chunks in a random mix, sometimes cut short anywhere.
  std::string Mixed() {
    std::string bytes;
    const std::size_t parts = 1 + Below(6);
    for (std::size_t i = 0; i < parts; ++i) {
      bytes += Below(2) == 0 ? RandomBytes(Below(200)) : Hostile(Below(200));
      if (Below(3) != 0) bytes += Chunk();
    }
    if (Below(4) == 0) bytes.resize(Below(bytes.size() + 1));
    return bytes;
  }

  std::int64_t FirstCount() {
    return Below(3) == 0 ? 0 : static_cast<std::int64_t>(Below(150));
  }

 private:
  std::mt19937 random_;
};

TEST(ScanEquivalence, TinyInputsAndTagsNearTheEnd) {
  ScanEquivalence check;
  // Lengths 0 to 12 with a tag, or a part of one, at every place,
  // starting both fresh and with a count that forces the first report.
  for (std::size_t length = 0; length <= 12; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string bytes(length, 'x');
      bytes.replace(at, std::min<std::size_t>(4, length - at), "RIFF", 0,
                    std::min<std::size_t>(4, length - at));
      for (const std::int64_t count : {0, 1, 40}) {
        check.Check({{bytes}, count, "length " + std::to_string(length) + ", tag at " +
                                         std::to_string(at)},
                    kWindows);
      }
    }
  }
}

TEST(ScanEquivalence, ChunkAtEveryOffsetMeetsEveryWindowEndAndReport) {
  // One chunk slid across a short input: it starts, ends and is cut at
  // every offset relative to the window ends and the progress reports
  // (size 160: a report every sixth step).
  ScanEquivalence check;
  const std::string chunks[] = {MakeWave(11025, 2, 8, 6), MakeChunk(0, ""),
                                MakeChunk(0xFFFFFFFFu, "")};
  for (const std::string& chunk : chunks) {
    for (std::size_t at = 0; at < 160; ++at) {
      std::string bytes(160, 'x');
      bytes.replace(at, std::min(chunk.size(), 160 - at), chunk, 0,
                    std::min(chunk.size(), 160 - at));
      check.Check({{bytes}, static_cast<std::int64_t>(at % 7), "chunk at " + std::to_string(at)},
                  {4, 5, 13, 64});
    }
  }
}

TEST(ScanEquivalence, ReportsFallingOnTags) {
  // size 300: with the count starting at c the reports fall at 10 - c,
  // then every 11 steps; put tags exactly there and one step either side.
  ScanEquivalence check;
  for (std::int64_t count = 0; count <= 12; ++count) {
    for (const int shift : {-1, 0, 1}) {
      std::string bytes(300, '.');
      for (std::int64_t at = std::max<std::int64_t>(0, 10 - count) + shift; at + 8 < 300;
           at += 50) {
        if (at >= 0) bytes.replace(static_cast<std::size_t>(at), 8, "RIFF" + Le32(0));
      }
      check.Check({{bytes}, count, "count " + std::to_string(count)}, kWindows);
    }
  }
}

TEST(ScanEquivalence, GeneratedInputsInARow) {
  // Random bytes, hostile runs and chunks of every shape, two to four
  // inputs per run, so the step count carries from one to the next (also
  // after a failure).
  ScanEquivalence check;
  Generator generate(20261220);
  for (int round = 0; round < 150; ++round) {
    Case c;
    c.first_count = generate.FirstCount();
    c.what = "round " + std::to_string(round);
    const std::size_t inputs = 2 + generate.Below(3);
    for (std::size_t i = 0; i < inputs; ++i) c.inputs.push_back(generate.Mixed());
    check.Check(c, kWindows);
  }
}

TEST(ScanEquivalence, LongerInputsWithManyReports) {
  // Inputs of some kilobytes, so the reports are spaced farther apart than
  // the small windows and the step runs between them cross many windows.
  ScanEquivalence check;
  Generator generate(7);
  for (int round = 0; round < 12; ++round) {
    std::string bytes = generate.RandomBytes(2000 + generate.Below(3000));
    for (int i = 0; i < 4; ++i) {
      bytes.insert(generate.Below(bytes.size()), generate.Chunk());
    }
    bytes += generate.Hostile(1000);
    check.Check({{bytes, generate.Hostile(3000)}, generate.FirstCount(),
                 "round " + std::to_string(round)},
                {5, 64, 1000, 1 << 20});
  }
}

}  // namespace
}  // namespace tobrisk
