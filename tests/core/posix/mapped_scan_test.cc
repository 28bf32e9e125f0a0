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
      return real().ReadAt(offset, buffer, count, got);
    }
    const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
      const std::uint8_t* view = real().View(offset, count);
      if (view != nullptr) {
        files_.viewed += static_cast<std::int64_t>(count);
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
