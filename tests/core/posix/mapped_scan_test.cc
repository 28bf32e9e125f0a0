// The scan through views on POSIX: sparse inputs whose holes are stepped
// over, inputs cut while they are scanned, and the SIGBUS handler that
// turns only a fault of the view being searched into the read error.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/extract_with_window.h"
#include "core/file_system.h"
#include "core/forwarding_file_system.h"
#include "core/step_counter.h"
#include "tests/support/chosen_ways.h"
#include "tests/support/extraction_model.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/refusing_file_system.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ModelExtraction;
using ::tobrisk::test_support::ModelOutcome;
using ::tobrisk::test_support::ReadFile;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::RefusingFileSystem;
using ::tobrisk::test_support::SwitchingWays;
using ::tobrisk::test_support::TempDir;

// A file of `size` bytes that holds only the given pieces, at their
// offsets; everything else is left a hole.
void WriteSparse(const std::string& path, std::int64_t size,
                 const std::vector<std::pair<std::int64_t, std::string>>& pieces) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  for (const auto& [at, bytes] : pieces) {
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  }
  close(fd);
}

// Inputs that count the bytes they were asked to map or read, and may act
// on each view made.
class WatchedFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::int64_t viewed = 0;
  std::int64_t read = 0;
  int views = 0;
  // The offsets of the views made, and the furthest byte that a view made
  // or a read asked for reaches.
  std::vector<std::int64_t> view_offsets;
  std::int64_t furthest = 0;
  std::function<void(int view)> after_view = [](int) {};

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    std::unique_ptr<InputFile> opened;
    IoStatus status = real().OpenForReading(path, &opened);
    if (opened) *file = std::make_unique<Watched>(std::move(opened), *this);
    return status;
  }

 private:
  class Watched final : public ForwardingInputFile {
   public:
    Watched(std::unique_ptr<InputFile> real, WatchedFileSystem& files)
        : ForwardingInputFile(std::move(real)), files_(files) {}
    IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                    std::size_t* got) override {
      files_.read += static_cast<std::int64_t>(count);
      files_.furthest = std::max(files_.furthest, offset + static_cast<std::int64_t>(count));
      return real().ReadAt(offset, buffer, count, got);
    }
    const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
      const std::uint8_t* view = real().View(offset, count);
      if (view != nullptr) {
        files_.viewed += static_cast<std::int64_t>(count);
        files_.view_offsets.push_back(offset);
        files_.furthest = std::max(files_.furthest, offset + static_cast<std::int64_t>(count));
        files_.after_view(++files_.views);
      }
      return view;
    }

   private:
    WatchedFileSystem& files_;
  };
};

// One call over `path` as the model says it must go, against the scan.
struct ScanRun {
  std::vector<std::string> calls;
  std::string end;  // "result n" or "<kind>: <message>"
};

// With the ways measured, or chosen by `ways` where it is given.
ScanRun Extract(const std::string& path, FileSystem& files, std::size_t window,
                ScanWays* ways = nullptr) {
  ScanRun run;
  RecordingSink sink;
  StepCounter = 0;
  try {
    const std::int32_t result = ways == nullptr
                                    ? ExtractFromFileWithWindow(path, sink, files, window)
                                    : ExtractFromFileWithWindow(path, sink, files, window, *ways);
    run.end = "result " + std::to_string(result);
  } catch (const Exception& failure) {
    run.end = std::string(failure.KindName()) + ": " + failure.Message();
  }
  run.calls = sink.calls;
  return run;
}

ModelOutcome Model(const std::string& path) {
  return ModelExtraction(path, ReadFile(path), 0,
                         [](const std::string& name) { return Exists(name); });
}

void ExpectAsModelled(const ModelOutcome& model, const std::string& path, FileSystem& files,
                      std::size_t window, const std::string& what, ScanWays* ways = nullptr) {
  const ScanRun run = Extract(path, files, window, ways);
  EXPECT_EQ(run.calls, model.calls) << what;
  EXPECT_EQ(run.end, model.failure.empty() ? "result " + std::to_string(model.result)
                                           : model.failure + ": " + model.message)
      << what;
  for (const auto& [name, bytes] : model.outputs) {
    EXPECT_EQ(ReadFile(name), bytes) << what << ": " << name;
    std::remove(name.c_str());
  }
}

TEST(MappedScan, SparseInputsGiveWhatTheirBytesGive) {
  // Tags and chunks right before, at and after the ends of data runs, a
  // chunk whose body runs over a hole, a hole at the start and at the end.
  // Runs of data and holes of some multiple of the views' smallest span.
  const std::int64_t unit = 256 << 10;
  const std::string wave = MakeWave(8000, 1, 8, 300);
  const std::string over_hole = MakeChunk(3 * unit, "RIFF, and a hole after");
  struct Row {
    const char* what;
    std::int64_t size;
    std::vector<std::pair<std::int64_t, std::string>> pieces;
  };
  const std::vector<Row> rows = {
      {"a hole first, a wave at its end", 4 * unit, {{4 * unit - 400, wave}}},
      {"a wave right after a hole", 3 * unit, {{unit, wave}, {2 * unit + 1, wave}}},
      {"a tag that ends where a hole starts", 3 * unit, {{unit - 4, "RIFF"}, {2 * unit - 8, wave}}},
      {"a chunk over a hole", 5 * unit, {{100, over_hole}, {4 * unit, wave}}},
      {"a hole at the end", 3 * unit, {{0, wave}, {unit + 5, wave}}},
      {"tags at size - 5 and size - 44",
       2 * unit,
       {{2 * unit - 44, MakeChunk(2, "xx")}, {2 * unit - 5, "RIFFx"}}},
      {"a chunk cut by the end", 2 * unit, {{2 * unit - 30, MakeChunk(100, "cut")}}},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::string path = dir / "sparse.jpg";
    WriteSparse(path, row.size, row.pieces);
    const ModelOutcome model = Model(path);
    for (const bool views : {true, false}) {
      for (const bool copies : {true, false}) {
        RefusingFileSystem files(PlatformFileSystem(), !views, !copies);
        for (const std::size_t window : {std::size_t{5}, std::size_t{1} << 20}) {
          const std::string what = std::string(row.what) + (views ? ", views" : ", reads") +
                                   (copies ? ", kernel copies" : ", reads and writes") +
                                   ", window " + std::to_string(window);
          ExpectAsModelled(model, path, files, window, what);
          if (!views) continue;
          SwitchingWays ways(static_cast<unsigned>(window));
          ExpectAsModelled(model, path, files, window, what + ", views and reads in turns", &ways);
        }
      }
    }
  }
}

TEST(MappedScan, HolesAreSteppedOverUnread) {
  // 64 GiB of hole and one wave at the end.
  TempDir dir;
  const std::string path = dir / "image.jpg";
  const std::string wave = MakeWave(8000, 1, 8, 1000);
  const std::int64_t size = std::int64_t{64} << 30;
  WriteSparse(path, size, {{size - static_cast<std::int64_t>(wave.size()), wave}});
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t first_data = lseek(fd, 0, SEEK_DATA);
  close(fd);
  if (first_data == 0) GTEST_SKIP() << "this filesystem reports no holes";
  for (const char* const way : {"views", "reads", "views and reads in turns"}) {
    const bool views = std::string(way) != "reads";
    RefusingFileSystem refusing(PlatformFileSystem(), !views, false);
    WatchedFileSystem files(refusing);
    RecordingSink sink;
    StepCounter = 0;
    SwitchingWays switching(5);
    EXPECT_EQ(std::string(way) == "views and reads in turns"
                  ? ExtractFromFileWithWindow(path, sink, files, 1 << 20, switching)
                  : ExtractFromFile(path, sink, files),
              1);
    EXPECT_EQ(ReadFile(dir / "image_1.wav"), wave);
    std::remove((dir / "image_1.wav").c_str());
    // The progress reports fall into the hole and cost nothing either.
    EXPECT_LT(files.viewed + files.read, std::int64_t{16} << 20)
        << way << ": " << files.viewed << " mapped, " << files.read << " read";
  }
}

// Bytes with chunks of every kind between random filler.
std::string MixedInput(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  for (std::size_t at = random() % 5000; at + 2000 < size; at += 20000 + random() % 90000) {
    const std::string wave = MakeWave(8000, 1, 8, static_cast<std::uint32_t>(random() % 1500));
    bytes.replace(at, wave.size(), wave);
  }
  return bytes;
}

// The outputs that a scan of `input` left in its folder when the input was
// cut under it: the first of the outputs that the model gives for the
// uncut bytes, in order, each whole but the last, which may be cut short,
// and nothing else (a fault of a view taken for a tag would leave an
// output of its own, or one that holds other bytes).
void ExpectFirstOutputsOfTheModel(const TempDir& dir, const std::string& input,
                                  const ModelOutcome& uncut) {
  std::map<std::string, std::string> left = test_support::FolderContents(dir.path());
  left.erase(input + ".jpg");
  for (int n = 1; !left.empty(); ++n) {
    const std::string name = input + "_" + std::to_string(n) + ".wav";
    const auto found = left.find(name);
    if (found == left.end()) {
      ADD_FAILURE() << name << " missing before " << left.begin()->first;
      return;
    }
    const auto modelled = uncut.outputs.find(dir / name);
    if (modelled == uncut.outputs.end()) {
      ADD_FAILURE() << name << " left, not an output of the input";
      return;
    }
    if (left.size() == 1) {
      EXPECT_EQ(found->second, modelled->second.substr(0, found->second.size())) << name;
    } else {
      EXPECT_EQ(found->second, modelled->second) << name;
    }
    left.erase(found);
  }
}

TEST(MappedScan, InputCutWhileItIsScannedIsTheReadError) {
  // The file is cut right after a view of it was made: inside that view
  // (a fault when touched), inside its last page (zeros, no fault), ahead
  // of it, behind it; in every other round with reads between the views.
  // Each ends with the read error, never a signal.
  std::mt19937 random(2026);
  TempDir dir;
  const std::string path = dir / "cut.jpg";
  const std::size_t size = 700 * 1024 + 123;
  for (int round = 0; round < 60; ++round) {
    test_support::WriteFile(path, MixedInput(random, size));
    const ModelOutcome uncut = Model(path);
    WatchedFileSystem files(PlatformFileSystem());
    const int at_view = 1 + static_cast<int>(random() % 6);
    const std::int64_t cut = round < 3 ? static_cast<std::int64_t>(size) - (round == 0   ? 1
                                                                            : round == 1 ? 5
                                                                                         : 4000)
                                       : static_cast<std::int64_t>(random() % size);
    files.after_view = [&](int view) {
      if (view == at_view) {
        ASSERT_EQ(truncate(path.c_str(), cut), 0);
      }
    };
    // Views of 64 KiB: the scan makes several.
    SwitchingWays switching(static_cast<unsigned>(round));
    const ScanRun run = Extract(path, files, 5, round % 2 == 0 ? nullptr : &switching);
    SCOPED_TRACE("round " + std::to_string(round) + ", cut at " + std::to_string(cut) +
                 " after view " + std::to_string(at_view));
    if (files.views >= at_view) {
      EXPECT_EQ(run.end, "EReadError: Stream read error");
    } else {
      EXPECT_EQ(run.end.rfind("result ", 0), 0u) << run.end;
    }
    ExpectFirstOutputsOfTheModel(dir, "cut", uncut);
    for (int n = 1; n < 20; ++n) std::remove((dir / ("cut_" + std::to_string(n) + ".wav")).c_str());
  }
}

TEST(MappedScan, FileMappedWholeAndCutIsTheReadError) {
  // The programs' own view span: one view over the whole input, cut
  // right after it was made, in its middle.
  TempDir dir;
  const std::string path = dir / "cut.jpg";
  std::mt19937 random(7);
  test_support::WriteFile(path, MixedInput(random, 3 << 20));
  WatchedFileSystem files(PlatformFileSystem());
  files.after_view = [&](int) { ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0); };
  RecordingSink sink;
  try {
    ExtractFromFile(path, sink, files);
    ADD_FAILURE() << "no failure";
  } catch (const EReadError& failure) {
    EXPECT_EQ(failure.Message(), "Stream read error");
  }
  EXPECT_EQ(files.views, 1);
}

TEST(MappedScan, InputThatGrowsWhileItIsScannedEndsAsANormalRun) {
  // A recording still being written behind the picture: the file grows
  // after the first view. The scan ends as a run over the length that it
  // measured at its start.
  TempDir dir;
  const std::string path = dir / "growing.jpg";
  std::mt19937 random(11);
  const std::string bytes = MixedInput(random, std::size_t{700} << 10);
  test_support::WriteFile(path, bytes);
  const ModelOutcome model = Model(path);
  ASSERT_GT(model.result, 2);
  WatchedFileSystem files(PlatformFileSystem());
  files.after_view = [&](int view) {
    if (view != 1) return;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const std::string more = MakeWave(8000, 1, 8, 100000);
    ASSERT_EQ(write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    close(fd);
  };
  ExpectAsModelled(model, path, files, 5, "grown after the first view");
  EXPECT_GT(files.views, 1);
}

TEST(MappedScan, TrailingHoleIsNeitherViewedNorRead) {
  // 1 MiB of data, then 1 GiB of hole: nothing past the data (and the three
  // bytes a tag at its end would need) is mapped or read.
  TempDir dir;
  const std::string path = dir / "trailing.jpg";
  std::mt19937 random(5);
  const std::int64_t data = std::int64_t{1} << 20;
  const std::string bytes = MixedInput(random, static_cast<std::size_t>(data));
  WriteSparse(path, data + (std::int64_t{1} << 30), {{0, bytes}});
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t hole = lseek(fd, 0, SEEK_HOLE);
  close(fd);
  if (hole != data) GTEST_SKIP() << "this filesystem reports no hole at 1 MiB";
  // The chunks all lie in the data: the model of the data alone gives
  // them (its progress reports would be those of a shorter input).
  const ModelOutcome model =
      ModelExtraction(path, bytes, 0, [](const std::string& name) { return Exists(name); });
  ASSERT_GT(model.result, 2);
  for (const bool views : {true, false}) {
    const char* what = views ? "views" : "reads";
    RefusingFileSystem refusing(PlatformFileSystem(), !views, false);
    WatchedFileSystem files(refusing);
    EXPECT_EQ(Extract(path, files, std::size_t{1} << 20).end,
              "result " + std::to_string(model.result))
        << what;
    for (const auto& [name, output] : model.outputs) {
      EXPECT_EQ(ReadFile(name), output) << what << ": " << name;
      std::remove(name.c_str());
    }
    EXPECT_LE(files.furthest, data + 3) << what;
    EXPECT_EQ(files.views > 0, views) << what;
  }
}

TEST(MappedScan, ViewsGoOnAfterAChunkAndAfterAHole) {
  // A chunk of 300 KiB, data, a hole of 2 MiB, data with a chunk: the scan
  // maps its views past each of them too, as many as the data needs; only
  // the chunks' heads are read (each tag's four bytes, which tell RIFF from
  // RF64 outside the guarded search, and the 40 bytes after it; the chunks
  // themselves are copied by the system).
  TempDir dir;
  const std::string path = dir / "input.jpg";
  std::mt19937 random(17);
  const std::int64_t unit = 256 << 10;
  const std::string first = MakeWave(8000, 1, 8, 300 << 10);
  const std::int64_t after_first = static_cast<std::int64_t>(first.size());
  const std::int64_t after_hole = after_first + 2 * unit + (std::int64_t{2} << 20);
  std::string tail = MixedInput(random, static_cast<std::size_t>(2 * unit));
  WriteSparse(path, after_hole + 2 * unit,
              {{0, first},
               {after_first, MixedInput(random, static_cast<std::size_t>(2 * unit))},
               {after_hole, tail}});
  const ModelOutcome model = Model(path);
  ASSERT_GT(model.result, 2);
  WatchedFileSystem files(PlatformFileSystem());
  ExpectAsModelled(model, path, files, 5, "64 KiB views");
  // Views of 64 KiB: the data after the first chunk and after the hole
  // each need eight.
  const auto views_from = [&](std::int64_t from, std::int64_t to) {
    return std::count_if(files.view_offsets.begin(), files.view_offsets.end(),
                         [&](std::int64_t at) { return at >= from && at < to; });
  };
  EXPECT_GE(views_from(after_first, after_first + 2 * unit), 8);
  EXPECT_GE(views_from(after_hole, after_hole + 2 * unit), 8);
  EXPECT_EQ(views_from(after_first + 2 * unit + unit, after_hole - unit), 0) << "in the hole";
  EXPECT_LE(files.read, 44 * model.result) << "bytes read";
}

// Outputs whose copies by the system fail with EIO after `copy_before`
// bytes of every block, having copied those bytes.
class FailingCopyFileSystem final : public ForwardingFileSystem {
 public:
  FailingCopyFileSystem(FileSystem& real, std::size_t copy_before)
      : ForwardingFileSystem(real), copy_before_(copy_before) {}

  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    std::unique_ptr<OutputFile> created;
    IoStatus status = real().CreateNew(path, &created);
    if (created) *file = std::make_unique<Output>(std::move(created), copy_before_);
    return status;
  }

 private:
  class Output final : public OutputFile {
   public:
    Output(std::unique_ptr<OutputFile> real, std::size_t copy_before)
        : real_(std::move(real)), copy_before_(copy_before) {}
    IoStatus Write(const void* data, std::size_t count) override {
      return real_->Write(data, count);
    }
    KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count,
                        std::size_t* copied, IoStatus* status) override {
      *copied = 0;
      if (copy_before_ > 0) {
        const KernelCopy result =
            real_->CopyFrom(input, offset, std::min(count, copy_before_), copied, status);
        if (result != KernelCopy::kCopied) return result;
      }
      *status = IoStatus::Failure(EIO, "Input/output error");
      return KernelCopy::kFailed;
    }
    IoStatus Close() override { return real_->Close(); }

   private:
    std::unique_ptr<OutputFile> real_;
    const std::size_t copy_before_;
  };

  const std::size_t copy_before_;
};

TEST(MappedScan, FailedKernelCopyIsDoneOverByReadingAndWriting) {
  // A copy by the system that fails says nothing of which side failed:
  // the rest of its block goes through reads and writes, which succeed
  // here, so the chunks come out whole; a cut chunk is still the read
  // error with every byte the input holds.
  TempDir dir;
  const std::string path = dir / "in.jpg";
  std::mt19937 random(3);
  std::string bytes = MixedInput(random, 3 << 20);
  const std::string wave = MakeWave(8000, 2, 16, (1 << 20) + 5000);  // two blocks
  bytes.replace(100000, wave.size(), wave);
  for (const bool cut : {false, true}) {
    test_support::WriteFile(path, cut ? bytes.substr(0, 100000 + (1 << 20) + 100) : bytes);
    const ModelOutcome model = Model(path);
    for (const std::size_t copy_before :
         {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 19}) {
      FailingCopyFileSystem files(PlatformFileSystem(), copy_before);
      ExpectAsModelled(
          model, path, files, 1 << 20,
          std::string(cut ? "cut" : "whole") + ", failing after " + std::to_string(copy_before));
    }
  }
}

// Opens `path` and maps its first bytes, so that the handler is installed.
std::unique_ptr<InputFile> MappedInput(const std::string& path) {
  std::unique_ptr<InputFile> input;
  EXPECT_TRUE(PlatformFileSystem().OpenForReading(path, &input).ok());
  EXPECT_NE(input->View(0, 4096), nullptr);
  return input;
}

// Touches a page of a file cut under its mapping: a SIGBUS outside any view
// that a scan searches.
void FaultElsewhere(const std::string& path) {
  test_support::WriteFile(path, std::string(8192, 'x'));
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  void* other = mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
  if (other == MAP_FAILED || ftruncate(fd, 0) != 0) std::_Exit(9);
  std::printf("%d", static_cast<const volatile char*>(other)[4096]);
}

bool HandlerIs(void (*handler)(int)) {
  struct sigaction now = {};
  sigaction(SIGBUS, nullptr, &now);
  return (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == handler;
}

void ExitWith42(int) { std::_Exit(42); }

TEST(MappedScanDeathTest, SigbusOutsideTheGuardedSearchStillEndsTheProcess) {
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  // With the default action before: sent, or a fault of another mapping.
  EXPECT_DEATH(
      {
        const auto input = MappedInput(dir / "in.jpg");
        raise(SIGBUS);
        std::_Exit(0);
      },
      "");
  EXPECT_DEATH(
      {
        const auto input = MappedInput(dir / "in.jpg");
        FaultElsewhere(dir / "other");
        std::_Exit(0);
      },
      "");
  // With a handler of the program's before: it gets both.
  EXPECT_EXIT(
      {
        signal(SIGBUS, ExitWith42);
        const auto input = MappedInput(dir / "in.jpg");
        raise(SIGBUS);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(42), "");
  EXPECT_EXIT(
      {
        signal(SIGBUS, ExitWith42);
        const auto input = MappedInput(dir / "in.jpg");
        FaultElsewhere(dir / "other");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

// Makes the guard catch one fault: the input mapped, cut under its view,
// then searched. False when the search did not give the read error.
bool CaughtAFault(const std::string& path) {
  test_support::WriteFile(path, std::string(3 * std::size_t{4096}, 'x'));
  std::unique_ptr<InputFile> input;
  if (!PlatformFileSystem().OpenForReading(path, &input).ok()) return false;
  const std::uint8_t* view = input->View(0, 3 * std::size_t{4096});
  if (view == nullptr || truncate(path.c_str(), 0) != 0) return false;
  std::size_t found = 0;
  return !input->FindTagInView(view + 4096, 4096, &found);
}

// What the handler of the program's that was there before was given.
volatile sig_atomic_t handed_code = 0;
void* volatile handed_address = nullptr;
void ExitWith43WhereInfoIsWhole(int signal, siginfo_t* info, void*) {
  if (signal != SIGBUS || info == nullptr || info->si_signo != SIGBUS) std::_Exit(1);
  handed_code = info->si_code;
  handed_address = info->si_addr;
  if (info->si_code <= 0) std::_Exit(43);  // sent
  if (info->si_code != BUS_ADRERR) std::_Exit(2);
  std::_Exit(44);  // a fault, with its address
}

TEST(MappedScanDeathTest, SigbusAfterACaughtFaultStillEndsTheProcess) {
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  // (Dies, by the signal or by a sanitizer's report of it.)
  EXPECT_DEATH(
      {
        const auto input = MappedInput(dir / "in.jpg");
        if (!CaughtAFault(dir / "cut.jpg")) std::_Exit(0);
        raise(SIGBUS);
        std::_Exit(0);
      },
      "");
  EXPECT_DEATH(
      {
        const auto input = MappedInput(dir / "in.jpg");
        if (!CaughtAFault(dir / "cut.jpg")) std::_Exit(0);
        FaultElsewhere(dir / "other");
        std::_Exit(0);
      },
      "");
}

TEST(MappedScanDeathTest, SigbusThatTheParentIgnoresStaysIgnoredWhenSent) {
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  EXPECT_EXIT(
      {
        signal(SIGBUS, SIG_IGN);
        const auto input = MappedInput(dir / "in.jpg");
        raise(SIGBUS);
        kill(getpid(), SIGBUS);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MappedScanDeathTest, SigbusSentByAnotherProcessIsNotSwallowed) {
  // kill(1) from outside: si_code SI_USER, where raise() gives SI_TKILL.
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  // With a mapped input open, a child sends SIGBUS; the process waits ten
  // seconds for it and then exits 0, which neither case below may see.
  const auto sigbus_from_another_process = [&] {
    const auto input = MappedInput(dir / "in.jpg");
    const pid_t self = getpid();
    if (fork() == 0) {
      kill(self, SIGBUS);
      std::_Exit(0);
    }
    for (int i = 0; i < 1000; ++i) usleep(10000);
    std::_Exit(0);
  };
  EXPECT_DEATH(sigbus_from_another_process(), "");
  EXPECT_EXIT(
      {
        signal(SIGBUS, ExitWith42);
        sigbus_from_another_process();
      },
      ::testing::ExitedWithCode(42), "");
}

TEST(MappedScanDeathTest, HandlerWithSiginfoBeforeGetsEveryFaultOutsideTheSearch) {
  // A sanitizer's or a crash reporter's handler: sent, a fault of another
  // mapping, each with its whole siginfo_t.
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  const auto with_siginfo_handler = [] {
    struct sigaction action = {};
    action.sa_sigaction = ExitWith43WhereInfoIsWhole;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
  };
  EXPECT_EXIT(
      {
        with_siginfo_handler();
        const auto input = MappedInput(dir / "in.jpg");
        raise(SIGBUS);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(43), "");
  EXPECT_EXIT(
      {
        with_siginfo_handler();
        const auto input = MappedInput(dir / "in.jpg");
        if (!CaughtAFault(dir / "cut.jpg")) std::_Exit(3);
        FaultElsewhere(dir / "other");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(44), "");
}

TEST(MappedScan, FileCutAtTheLastByteOfAViewIsTheReadError) {
  // A view of 8 MiB and one byte: its last byte lies on a page of its
  // own. Cut right before it, the search of the view's last start ("RIF"
  // and that byte) faults at the view's very last byte.
  TempDir dir;
  const std::string path = dir / "in.jpg";
  const std::size_t span = (std::size_t{8} << 20) + 1;
  std::string bytes(span + 4096, 'x');
  bytes.replace(span - 4, 3, "RIF");
  test_support::WriteFile(path, bytes);
  std::unique_ptr<InputFile> input;
  ASSERT_TRUE(PlatformFileSystem().OpenForReading(path, &input).ok());
  const std::uint8_t* view = input->View(0, span);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(truncate(path.c_str(), std::int64_t{8} << 20), 0);
  std::size_t found = 0;
  // The last start of the view: its four bytes are the view's last four.
  EXPECT_FALSE(input->FindTagInView(view + span - 4, 1, &found));
  // Before the cut page nothing faults.
  EXPECT_TRUE(input->FindTagInView(view + span - 4096 - 4, 1, &found));
  EXPECT_EQ(found, 1u);
}

TEST(MappedScanDeathTest, HandlerIsThereOnlyWhileAMappedInputIsOpen) {
  TempDir dir;
  test_support::WriteFile(dir / "in.jpg", std::string(10000, 'x'));
  EXPECT_EXIT(
      {
        signal(SIGBUS, ExitWith42);
        std::unique_ptr<InputFile> unmapped;
        if (!PlatformFileSystem().OpenForReading(dir / "in.jpg", &unmapped).ok()) std::_Exit(3);
        if (!HandlerIs(ExitWith42)) std::_Exit(1);
        {
          const auto outer = MappedInput(dir / "in.jpg");
          if (HandlerIs(ExitWith42)) std::_Exit(2);
          {
            // Nested, as the window's calls are.
            const auto inner = MappedInput(dir / "in.jpg");
          }
          if (HandlerIs(ExitWith42)) std::_Exit(3);
        }
        std::_Exit(HandlerIs(ExitWith42) ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tobrisk
