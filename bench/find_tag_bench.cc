// The tag search alone, over 1 MiB in memory (it stays in the cache), for
// whichever implementation this program was linked with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/find_tag.h"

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
    if (byte == 'R') byte = 'r';  // no tag anywhere
  }
  return bytes;
}

void BM_FindTag(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindTag(bytes.data(), kBytes));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}

BENCHMARK_CAPTURE(BM_FindTag, random, Random());
BENCHMARK_CAPTURE(BM_FindTag, R, Repeated("R"));
BENCHMARK_CAPTURE(BM_FindTag, RI, Repeated("RI"));
BENCHMARK_CAPTURE(BM_FindTag, RIF, Repeated("RIF"));
BENCHMARK_CAPTURE(BM_FindTag, RIFR, Repeated("RIFR"));
// The worst case of the vector searches: every start is a candidate, its
// last two letters being those of the tag.
BENCHMARK_CAPTURE(BM_FindTag, F, Repeated("F"));

}  // namespace
}  // namespace tobrisk

BENCHMARK_MAIN();
