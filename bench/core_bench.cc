// Whole extractions over generated inputs on disk (warm cache after the
// first pass), in bytes of input per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_inputs.h"
#include "core/extract_from_file.h"
#include "core/extract_with_window.h"
#include "core/file_system.h"

namespace tobrisk::bench {
namespace {

class DiscardingSink : public ExtractionSink {
 public:
  void WriteLine(const std::string&) override {}
  void FileStarted(const std::string&) override {}
  void ScanStarted() override {}
  void ShowProgress(const std::string&) override {}
  void ScanEnded() override {}
  void ScanFinished() override {}
};

// One folder per input, made on first use and removed at exit.
class Inputs {
 public:
  ~Inputs() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path Get(const std::string& kind, std::int64_t size) {
    if (root_.empty()) {
      root_ = std::filesystem::temp_directory_path() /
              ("tobrisk-bench-" + std::to_string(::getpid()));
      std::filesystem::create_directories(root_);
    }
    const std::string key = kind + "-" + std::to_string(size);
    auto found = paths_.find(key);
    if (found != paths_.end()) return found->second;
    const std::filesystem::path folder = root_ / key;
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "input.jpg";
    WriteBenchInput(kind, size, path.string());
    return paths_[key] = path;
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::filesystem::path> paths_;
};

Inputs inputs;

void RemoveOutputs(const std::filesystem::path& input) {
  for (const auto& entry : std::filesystem::directory_iterator(input.parent_path())) {
    if (entry.path() != input) std::filesystem::remove(entry.path());
  }
}

void BM_Extract(benchmark::State& state, const std::string& kind, std::int64_t size) {
  const std::filesystem::path path = inputs.Get(kind, size);
  std::int32_t chunks = 0;
  for (auto _ : state) {
    DiscardingSink sink;
    chunks = ExtractFromFile(path.string(), sink);
    state.PauseTiming();
    RemoveOutputs(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["chunks"] = chunks;
}

// The two-chunk input read through windows of other sizes than the
// programs use, to see what the window size costs.
void BM_ExtractWithWindow(benchmark::State& state) {
  const std::int64_t size = std::int64_t{1} << 30;
  const std::filesystem::path path = inputs.Get("two-chunks", size);
  for (auto _ : state) {
    DiscardingSink sink;
    ExtractFromFileWithWindow(path.string(), sink, PlatformFileSystem(),
                              static_cast<std::size_t>(state.range(0)));
    state.PauseTiming();
    RemoveOutputs(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
}

BENCHMARK(BM_ExtractWithWindow)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond);

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr std::int64_t k256MiB = std::int64_t{256} << 20;

BENCHMARK_CAPTURE(BM_Extract, two_chunks_1GiB, std::string("two-chunks"), kGiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, random_256MiB, std::string("random"), k256MiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, many_chunks_256MiB, std::string("many-chunks"), k256MiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, hostile_R_256MiB, std::string("hostile-R"), k256MiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, hostile_RI_256MiB, std::string("hostile-RI"), k256MiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, hostile_RIF_256MiB, std::string("hostile-RIF"), k256MiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract, hostile_RIFR_256MiB, std::string("hostile-RIFR"), k256MiB)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrisk::bench

BENCHMARK_MAIN();
