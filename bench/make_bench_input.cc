// make_bench_input KIND SIZE INPUT [CHUNK_DIR]: writes a generated input
// (kinds in bench_inputs.h) and, when CHUNK_DIR is given, each embedded
// chunk there as 1.wav, 2.wav, ... to compare outputs against.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "bench/bench_inputs.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: make_bench_input KIND SIZE INPUT [CHUNK_DIR]\n");
    return 2;
  }
  try {
    const auto chunks = tobrisk::bench::WriteBenchInput(argv[1], std::stoll(argv[2]), argv[3]);
    if (argc == 5) {
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        const std::string name = std::string(argv[4]) + "/" + std::to_string(i + 1) + ".wav";
        std::ofstream out(name, std::ios::binary);
        out.write(chunks[i].data(), static_cast<std::streamsize>(chunks[i].size()));
        if (!out) throw std::runtime_error("cannot write " + name);
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_bench_input: %s\n", failure.what());
    return 1;
  }
  return 0;
}
