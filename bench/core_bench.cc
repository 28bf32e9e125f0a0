// Whole extractions over generated inputs on disk (warm cache after the
// first pass), in bytes of input per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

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
      root_ =
          std::filesystem::temp_directory_path() / ("tobrisk-bench-" + std::to_string(::getpid()));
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

// Extracts from the input of `kind` and `size` in every iteration, through
// the programs' own entry, or with a scan window of `window` bytes when
// that is not 0.
void BM_Extract(benchmark::State& state, const std::string& kind, std::int64_t size,
                std::size_t window) {
  const std::filesystem::path path = inputs.Get(kind, size);
  std::int32_t chunks = 0;
  for (auto _ : state) {
    DiscardingSink sink;
    chunks = window == 0
                 ? ExtractFromFile(path.string(), sink)
                 : ExtractFromFileWithWindow(path.string(), sink, PlatformFileSystem(), window);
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
  BM_Extract(state, "two-chunks", std::int64_t{1} << 30, static_cast<std::size_t>(state.range(0)));
}

BENCHMARK(BM_ExtractWithWindow)
    ->RangeMultiplier(2)
    ->Range(256 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrisk::bench

int main(int argc, char** argv) {
  using tobrisk::bench::BM_Extract;
  constexpr std::int64_t kGiB = std::int64_t{1} << 30;
  // The two-chunk input at full size; the others, whose cost per byte is
  // what counts, at a quarter of it.
  const std::pair<std::string, std::int64_t> inputs[] = {
      {"two-chunks", kGiB},       {"random", kGiB / 4},     {"many-chunks", kGiB / 4},
      {"hostile-R", kGiB / 4},    {"hostile-RI", kGiB / 4}, {"hostile-RIF", kGiB / 4},
      {"hostile-RIFR", kGiB / 4},
  };
  for (const auto& [kind, size] : inputs) {
    const std::string name = "BM_Extract/" + kind + "/" + std::to_string(size >> 20) + "MiB";
    benchmark::RegisterBenchmark(name.c_str(), [kind = kind, size = size](benchmark::State& state) {
      BM_Extract(state, kind, size, 0);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
