// The console's file services under the real extraction: an interruption
// right after a write to an output, or during its close, hands on exactly
// what belongs to the bytes the output holds.
#include "console/report_keeping_file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "console/console_sink.h"
#include "console/interruption.h"
#include "core/extract_from_file.h"
#include "core/forwarding_file_system.h"
#include "core/step_counter.h"
#include "tests/console/fake_standard_output.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::FakeStandardOutput;
using Action = InterruptionGate::Action;

// Outputs that call `after_write` with the bytes written so far after each
// write, and `at_close` before they close.
class WatchedFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::function<void(std::size_t)> after_write = [](std::size_t) {};
  std::function<void()> at_close = [] {};

  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    std::unique_ptr<OutputFile> output;
    IoStatus created = real().CreateNew(path, &output);
    if (created.ok()) *file = std::make_unique<Watched>(std::move(output), *this);
    return created;
  }

 private:
  class Watched final : public OutputFile {
   public:
    Watched(std::unique_ptr<OutputFile> real, WatchedFileSystem& files)
        : real_(std::move(real)), files_(files) {}
    IoStatus Write(const void* data, std::size_t count) override {
      IoStatus status = real_->Write(data, count);
      written_ += count;
      files_.after_write(written_);
      return status;
    }
    KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count,
                        std::size_t* copied, IoStatus* status) override {
      const KernelCopy result = real_->CopyFrom(input, offset, count, copied, status);
      written_ += *copied;
      files_.after_write(written_);
      return result;
    }
    IoStatus Close() override {
      files_.at_close();
      return real_->Close();
    }

   private:
    std::unique_ptr<OutputFile> real_;
    WatchedFileSystem& files_;
    std::size_t written_ = 0;
  };
};

// What the ending is to find: standard output's bytes and the output's
// size (Windows lets nobody read an output while it is open).
FakeStandardOutput* device = nullptr;
std::string expected_out;
std::string output_path;
std::uintmax_t expected_size = 0;

// Ends the death test's process: 3 when standard output and the output
// hold what they should, 4 or 5 when not.
void CheckAndEnd(std::string_view pending) {
  if (device->All() + std::string(pending) != expected_out) std::_Exit(4);
  if (std::filesystem::file_size(output_path) != expected_size) std::_Exit(5);
  std::_Exit(3);
}

// The moment after the first block of the copy, whatever size the blocks
// have (the system's copies take larger ones than reading and writing).
constexpr std::size_t kAfterFirstBlock = static_cast<std::size_t>(-1);

struct Moment {
  const char* what;
  std::size_t at_size;  // after the write that brings the output to this size;
                        // 0 for the close, kAfterFirstBlock after the first
                        // block
  Action action;        // what the interruption is told then
  bool lines;           // whether the chunk's report lines are handed on
};

TEST(ReportKeepingFileSystemDeathTest, InterruptionAfterAWriteHandsOnWhatBelongsToIt) {
  // Two blocks or more, also of the system's copy.
  const std::string chunk = test_support::MakeWave(8000, 1, 8, (1 << 20) + 70000);
  const Moment moments[] = {
      {"after the last byte", chunk.size(), Action::kDeferred, true},
      {"after the first block", kAfterFirstBlock, Action::kDeferred, false},
      {"after the tag", 4, Action::kDeferred, false},
      {"during the close, after the lines", 0, Action::kEndNow, true},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    test_support::TempDir dir;
    test_support::WriteFile(dir / "a.jpg", test_support::Filler(100) + chunk);
    EXPECT_EXIT(
        {
          StepCounter = 0;  // no progress report before the chunk
          FakeStandardOutput out_device;
          out_device.kind = StandardOutput::Kind::kPipe;
          device = &out_device;
          OutputWriter out(out_device, "\r\n");
          InterruptionGate gate;
          gate.Open(out, CheckAndEnd);
          out.SetGate(&gate);
          ConsoleSink sink(out);
          WatchedFileSystem watched(PlatformFileSystem());
          ReportKeepingFileSystem files(watched, out);
          output_path = dir / "a_1.wav";
          const std::string report =
              "Signature found.\r\nSampleRate:8000Hz , Channels:1 , BitsPerSample:8\r\n"
              "Extracted: " +
              output_path + "\r\n";
          expected_out = moment.lines ? report : "";
          expected_size = moment.at_size == 0 ? chunk.size() : moment.at_size;
          const auto interrupt = [&] {
            std::string_view pending;
            const Action action = gate.Interrupt(&pending);
            if (action != moment.action) std::_Exit(6);
            if (action == Action::kEndNow) CheckAndEnd(pending);
          };
          if (moment.at_size == 0) {
            watched.at_close = interrupt;
          } else {
            watched.after_write = [&](std::size_t written) {
              if (moment.at_size == kAfterFirstBlock) {
                if (written <= 8) return;
                if (written >= chunk.size()) std::_Exit(8);  // one block only
                expected_size = written;
                interrupt();
              }
              if (written == moment.at_size) interrupt();
            };
          }
          ExtractFromFile(dir / "a.jpg", sink, files);
          std::_Exit(7);  // the interruption never took effect
        },
        ::testing::ExitedWithCode(3), "");
  }
}

}  // namespace
}  // namespace tobrisk
