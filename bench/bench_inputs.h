// Generated inputs for the benchmarks: random bytes without a tag, with
// RIFF/WAVE chunks embedded, or made of partial tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobrisk::bench {

// The kinds WriteBenchInput knows, with what each holds:
//   random       random bytes, no tag
//   two-chunks   random bytes with two 4 MiB wave chunks, at a third and
//                at two thirds of the input
//   many-chunks  random bytes with 10,000 small wave chunks spread evenly
//   big-chunks   random bytes with 1,024 wave chunks of 1 MiB spread evenly
//   small-chunks random bytes with 100,000 wave chunks of 64 bytes
//   hostile-R, hostile-RI, hostile-RIF, hostile-RIFR
//                the named piece of a tag, repeated: no tag at all
std::vector<std::string> BenchInputKinds();

// Writes an input of `kind` and `size` bytes to `path` and returns the
// chunks embedded in it, in order. Throws std::runtime_error for an
// unknown kind, a size too small for its chunks, or a failed write.
std::vector<std::string> WriteBenchInput(const std::string& kind, std::int64_t size,
                                         const std::string& path);

}  // namespace tobrisk::bench
