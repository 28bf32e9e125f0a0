// The tag search alone, over 1 MiB in memory (it stays in the cache), for
// every variant built for the target that this processor runs, and for
// FindTag, which calls the variant it chose.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/find_tag.h"
#include "core/find_tag_variants.h"

namespace tobrisk {
namespace {

constexpr std::size_t kBytes = std::size_t{1} << 20;

std::vector<std::uint8_t> Repeated(const std::string& unit) {
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < kBytes + 3) bytes.insert(bytes.end(), unit.begin(), unit.end());
  return bytes;
}

std::vector<std::uint8_t> Random() {
  std::vector<std::uint8_t> bytes(kBytes + 3);
  std::uint64_t state = 1;
  for (std::uint8_t& byte : bytes) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    byte = static_cast<std::uint8_t>(state >> 56);
    if (byte == 'R' || byte == 'B') byte |= 0x20;  // no tag anywhere
  }
  return bytes;
}

using Find = std::size_t (*)(const std::uint8_t* data, std::size_t count);

void BM_FindTag(benchmark::State& state, Find find, const std::vector<std::uint8_t>& bytes) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(bytes.data(), kBytes));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}

void RegisterBenchmarks() {
  // The worst cases of the vector searches are "F" and 0xFF repeated:
  // every pass holds a candidate, the last two letters of RIFF or the first
  // two bytes of the size field that follows an RF64 tag.
  static const std::pair<const char*, std::vector<std::uint8_t>> kInputs[] = {
      {"random", Random()},       {"R", Repeated("R")},       {"RI", Repeated("RI")},
      {"RIF", Repeated("RIF")},   {"RIFR", Repeated("RIFR")}, {"RF6", Repeated("RF6")},
      {"BW6", Repeated("BW6")},   {"64", Repeated("64")},     {"F", Repeated("F")},
      {"0xFF", Repeated("\xFF")},
  };
  std::vector<std::pair<std::string, Find>> searches;
  for (const FindTagVariant& variant : FindTagVariants()) {
    if (variant.runs_here()) searches.emplace_back(variant.name, variant.find);
  }
  searches.emplace_back("FindTag", &FindTag);
  for (const auto& [search, find] : searches) {
    for (const auto& [input, bytes] : kInputs) {
      benchmark::RegisterBenchmark(("BM_FindTag/" + search + "/" + input).c_str(),
                                   [find = find, &bytes = bytes](benchmark::State& state) {
                                     BM_FindTag(state, find, bytes);
                                   });
    }
  }
  benchmark::AddCustomContext("find_tag_chosen", ChosenFindTagVariant().name);
}

}  // namespace
}  // namespace tobrisk

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tobrisk::RegisterBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
