// The fast scan against the literal one-step-at-a-time model of the
// extraction rules, on many generated inputs and with read windows small
// enough that tags, chunks and progress reports fall on window ends all the
// time: every sink call, every result and failure, every byte left on disk
// and the step counter must be as the model says, whether the input is
// scanned through views, read, or looked at both ways in turns, and whether
// chunks are copied by the system or read and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/extract_with_window.h"
#include "core/file_system.h"
#include "core/step_counter.h"
#include "tests/support/chosen_ways.h"
#include "tests/support/extraction_model.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/refusing_file_system.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

namespace fs = std::filesystem;
using ::tobrisk::test_support::FixedWays;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ModelExtraction;
using ::tobrisk::test_support::ModelOutcome;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::RefusingFileSystem;
using ::tobrisk::test_support::SwitchingWays;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

// What a folder holds, by names relative to it ("sub/name"): the bytes of
// each file, and this mark for a folder.
using Entries = std::map<std::string, std::string>;
const std::string kFolder = "<folder>";

// What one run over a list of inputs gives.
struct Outcome {
  std::vector<std::vector<std::string>> calls;  // per input
  std::vector<std::string> ends;                // result or failure, per input
  std::int64_t step_counter = 0;
  Entries files;  // everything in the folder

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

// Where the inputs lie and what else stands in the folder before the run.
struct Setting {
  std::vector<std::string> input_names;  // in<i>.jpg for the inputs beyond these
  Entries entries;                       // files and folders besides the inputs
};

// A failure as far as the rules fix it: the kind and the message, the
// create error's without the system's text that ends it.
std::string FailureEnd(const std::string& kind, const std::string& message) {
  if (kind != "EFCreateError") return kind + ": " + message;
  const std::size_t text = message.find("\". ");
  return kind + ": " + message.substr(0, text == std::string::npos ? text : text + 3);
}

// The file layer's fast paths a run may use: views of the input and copies
// by the system; and where the input maps, the ways of looking at it.
enum class Ways { kMeasured, kReads, kSwitching };
struct Paths {
  bool views;
  bool kernel_copies;
  Ways ways;
  const char* what;
};
// The platform's own, and each of them refused; over a mapped input, reads
// chosen and the two ways in short turns. (Windows has neither fast path,
// so there the platform's are all there is.)
#ifdef _WIN32
const std::vector<Paths> kPaths = {{true, true, Ways::kMeasured, "the platform's file layer"}};
#else
const std::vector<Paths> kPaths = {
    {true, true, Ways::kMeasured, "views, kernel copies"},
    {false, false, Ways::kMeasured, "reads, reads and writes"},
    {true, false, Ways::kMeasured, "views, reads and writes"},
    {false, true, Ways::kMeasured, "reads, kernel copies"},
    {true, true, Ways::kReads, "mapped but read, kernel copies"},
    {true, true, Ways::kSwitching, "views and reads in turns, kernel copies"},
    {true, false, Ways::kSwitching, "views and reads in turns, reads and writes"}};
#endif

class ScanEquivalence {
 public:
  // Works out the outcome with the model, then runs the fast scan with each
  // window size and each set of paths over the same inputs in the same
  // folder, and compares.
  void Check(const Case& c, const std::vector<std::size_t>& windows, const Setting& setting = {}) {
    TempDir dir;
    Entries before = setting.entries;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      const std::string name = i < setting.input_names.size() ? setting.input_names[i]
                                                              : "in" + std::to_string(i) + ".jpg";
      before[name] = c.inputs[i];
      paths.push_back(dir / name);
    }
    for (const auto& [name, bytes] : Entries(before)) {
      for (fs::path folder = fs::path(name).parent_path(); !folder.empty();
           folder = folder.parent_path()) {
        before[folder.generic_string()] = kFolder;
      }
    }
    const Outcome expected = Model(dir, paths, before, c.first_count);
    for (const Paths& fast : kPaths) {
      RefusingFileSystem files(PlatformFileSystem(), !fast.views, !fast.kernel_copies);
      for (const std::size_t window : windows) {
        Lay(dir, before);
        const Outcome actual = Run(dir, paths, c.first_count, window, files, fast.ways);
        ASSERT_TRUE(actual == expected)
            << c.what << ", window " << window << ", " << fast.what << "\nexpected:\n"
            << Describe(expected) << "actual:\n"
            << Describe(actual);
      }
    }
  }

 private:
  static std::string Relative(const TempDir& dir, const std::string& path) {
    return fs::path(path).lexically_relative(dir.path()).generic_string();
  }

  // The model over the inputs in turn, the folder's entries carried from
  // one to the next.
  static Outcome Model(const TempDir& dir, const std::vector<std::string>& paths, Entries entries,
                       std::int64_t first_count) {
    Outcome outcome;
    outcome.step_counter = first_count;
    const auto holds = [&](const std::string& name, bool folder) {
      const auto found = entries.find(Relative(dir, name));
      return found != entries.end() && (found->second == kFolder) == folder;
    };
    // A folder takes an output name as a file does.
    const auto taken = [&](const std::string& name) {
      return holds(name, false) || holds(name, true);
    };
    for (const std::string& path : paths) {
      std::optional<std::string> content;
      if (holds(path, false)) content = entries[Relative(dir, path)];
      const ModelOutcome model = ModelExtraction(path, content, outcome.step_counter, taken);
      outcome.calls.push_back(model.calls);
      if (model.failure.empty()) {
        outcome.ends.push_back("result " + std::to_string(model.result));
      } else {
        outcome.ends.push_back(FailureEnd(model.failure, model.message));
      }
      outcome.step_counter = model.step_counter;
      for (const auto& [name, bytes] : model.outputs) entries[Relative(dir, name)] = bytes;
    }
    outcome.files = entries;
    return outcome;
  }

  static Outcome Run(const TempDir& dir, const std::vector<std::string>& paths,
                     std::int64_t first_count, std::size_t window, FileSystem& files, Ways ways) {
    Outcome outcome;
    StepCounter = first_count;
    unsigned seed = 0;
    for (const std::string& path : paths) {
      RecordingSink sink;
      FixedWays reads(false);
      SwitchingWays switching(static_cast<unsigned>(window) + ++seed);
      try {
        const std::int32_t result =
            ways == Ways::kMeasured ? ExtractFromFileWithWindow(path, sink, files, window)
                                    : ExtractFromFileWithWindow(
                                          path, sink, files, window,
                                          ways == Ways::kReads ? static_cast<ScanWays&>(reads)
                                                               : static_cast<ScanWays&>(switching));
        outcome.ends.push_back("result " + std::to_string(result));
      } catch (const Exception& failure) {
        outcome.ends.push_back(FailureEnd(failure.KindName(), failure.Message()));
      }
      outcome.calls.push_back(sink.calls);
    }
    outcome.step_counter = StepCounter;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      outcome.files[Relative(dir, entry.path().string())] =
          entry.is_directory() ? kFolder : ReadFile(entry.path().string());
    }
    return outcome;
  }

  // Makes the folder hold exactly these entries.
  static void Lay(const TempDir& dir, const Entries& entries) {
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(dir.path())) present.push_back(entry.path());
    for (const fs::path& entry : present) fs::remove_all(entry);
    for (const auto& [name, bytes] : entries) {
      const fs::path path = dir.path() / name;
      fs::create_directories(path.parent_path());
      if (bytes == kFolder) {
        fs::create_directory(path);
      } else {
        WriteFile(path.string(), bytes);
      }
    }
  }
};

// Window sizes: the smallest there is, odd ones, one that is a multiple of
// the vector width, and the one the programs use.
const std::vector<std::size_t> kWindows = {4, 5, 13, 64, 1 << 20};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }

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

  std::int64_t FirstCount() { return Below(3) == 0 ? 0 : static_cast<std::int64_t>(Below(150)); }

  // An RF64 or BW64 recording of one of the shapes that matter: whole, with
  // chunks before fmt, with RIFF size 0 (it runs to the end of the input),
  // one past the end or below its head, with one byte of its header
  // changed, its tag and size field alone.
  std::string Rf64Chunk() {
    test_support::Rf64Layout layout;
    layout.tag = Below(2) == 0 ? "RF64" : "BW64";
    layout.sample_rate = 8000 + static_cast<std::uint32_t>(Below(40000));
    layout.data_size = static_cast<std::uint32_t>(Below(120));
    layout.table_entries = static_cast<std::uint32_t>(Below(3));
    if (Below(3) == 0) layout.before_format = Chunk();
    switch (Below(7)) {
      case 0:
        layout.riff_size = 0;
        break;
      case 1:
        layout.riff_size = 1000 + Below(100000);
        break;
      case 2:
        layout.riff_size = Below(40);
        break;
      case 3: {
        std::string bytes = test_support::MakeRf64(layout);
        const std::size_t at = Below(20);
        bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ (1u << Below(8)));
        return bytes;
      }
      case 4:
        return layout.tag + Le32(0xFFFFFFFFu) + Hostile(Below(30));
      default:
        break;
    }
    return test_support::MakeRf64(layout);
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
        check.Check(
            {{bytes}, count, "length " + std::to_string(length) + ", tag at " + std::to_string(at)},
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

TEST(ScanEquivalence, NamesTakenFoldersAndPathsWithDots) {
  // Output names taken by files and by folders, inputs without an extension
  // and in folders with dots in their names, the same input twice in a run.
  ScanEquivalence check;
  const std::string wave = MakeWave(8000, 2, 16, 20);
  const std::string three = wave + "x" + MakeWave(44100, 1, 8, 3) + "yy" + wave;
  const std::string one = test_support::Filler(50) + wave;
  struct Row {
    std::string what;
    std::vector<std::string> inputs;
    Setting setting;
  };
  const std::vector<Row> rows = {
      {"files under the first names",
       {three, one},
       {{}, {{"in0_1.wav", "older"}, {"in0_3.wav", "older 3"}, {"in1_2.wav", "older"}}}},
      {"a folder under a later name",
       {three, one},
       {{}, {{"in0_1.wav", "older"}, {"in0_3.wav", kFolder}}}},
      {"a folder under the first name", {one, three}, {{}, {{"in0_1.wav", kFolder}}}},
      {"a folder past a file", {three}, {{}, {{"in0_2.wav", "older"}, {"in0_4.wav", kFolder}}}},
      {"no extension, dots in folders",
       {three, one, three},
       {{"v1.2/memo", "a.b/c.d/photo.tar.jpg", "a.b/.hidden"}, {{"v1.2/memo_2.wav", "older"}}}},
      {"the same input twice", {three, three}, {{"in.jpg", "in.jpg"}, {{"in_4.wav", "older"}}}},
  };
  for (const Row& row : rows) {
    for (const std::int64_t count : {0, 25}) {
      check.Check({row.inputs, count, row.what}, kWindows, row.setting);
    }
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
    check.Check(
        {{bytes, generate.Hostile(3000)}, generate.FirstCount(), "round " + std::to_string(round)},
        {5, 64, 1000, 1 << 20});
  }
}

TEST(ScanEquivalence, Rf64ChunksAmongTheRest) {
  // RF64 chunks of every shape between random bytes, hostile runs and RIFF
  // chunks, sometimes cut short anywhere; two or three inputs a run.
  ScanEquivalence check;
  Generator generate(6464);
  for (int round = 0; round < 120; ++round) {
    Case c;
    c.first_count = generate.FirstCount();
    c.what = "round " + std::to_string(round);
    const std::size_t inputs = 2 + generate.Below(2);
    for (std::size_t i = 0; i < inputs; ++i) {
      std::string bytes;
      const std::size_t parts = 1 + generate.Below(4);
      for (std::size_t part = 0; part < parts; ++part) {
        bytes += generate.Below(2) == 0 ? generate.RandomBytes(generate.Below(150))
                                        : generate.Hostile(generate.Below(150));
        bytes += generate.Below(3) == 0 ? generate.Chunk() : generate.Rf64Chunk();
      }
      if (generate.Below(4) == 0) bytes.resize(generate.Below(bytes.size() + 1));
      c.inputs.push_back(bytes);
    }
    check.Check(c, kWindows);
  }
}

TEST(ScanEquivalence, ChunksAndTagsAcrossViewEnds) {
  // Views span 64 KiB at the smallest and start at multiples of it: chunks
  // and tags right before, on and after the view ends, a chunk that runs
  // over one, tags at size - 5 and size - 44, and a chunk cut by the end.
  ScanEquivalence check;
  Generator generate(64);
  const std::size_t view = std::size_t{64} << 10;
  const std::string wave = MakeWave(22050, 2, 16, 30000);  // longer than a view
  for (const std::int64_t shift : {-44, -5, -3, -1, 0, 1}) {
    std::string bytes = generate.RandomBytes(3 * view + 700);
    for (const std::size_t end : {view, 2 * view}) {
      const auto at = static_cast<std::size_t>(static_cast<std::int64_t>(end) + shift);
      bytes.replace(at, 8, "RIFF" + Le32(0));
    }
    const std::size_t size = bytes.size();
    bytes.replace(size - 44, 8, "RIFF" + Le32(2));
    bytes.replace(size - 5, 4, "RIFF");
    const std::string cut = bytes.substr(0, 3 * view - 20) + MakeChunk(5000, "short");
    const std::string long_chunk = bytes.substr(0, view - 100) + wave + bytes.substr(view);
    check.Check({{bytes, cut, long_chunk}, generate.FirstCount(), "shift " + std::to_string(shift)},
                {5, view});
  }
}

TEST(ScanEquivalence, GeneratedInputsOfManyViews) {
  // Inputs of several views' span: random filler, partial tags and chunks
  // of every shape but those that run to the end, so that a scan that
  // takes views and reads in turns switches between them with tags,
  // chunks and reports on every side of the switch.
  ScanEquivalence check;
  Generator generate(37);
  for (int round = 0; round < 4; ++round) {
    std::string bytes;
    while (bytes.size() < (std::size_t{300} << 10)) {
      bytes += generate.RandomBytes(generate.Below(3000));
      bytes += generate.Below(2) == 0 ? "RIFR" : "RIF";
      const std::string chunk = generate.Chunk();
      if (chunk.compare(4, 4, "\xFF\xFF\xFF\xFF") != 0) bytes += chunk;
    }
    check.Check({{bytes}, generate.FirstCount(), "round " + std::to_string(round)},
                {5, 4096, std::size_t{64} << 10});
  }
}

}  // namespace
}  // namespace tobrisk
