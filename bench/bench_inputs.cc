/*
 * Writes reproducible input files block by block: either random bytes whose RIFF tags are broken
 * before they go out, with whole wave chunks set between them, or a piece of a tag repeated.
 * WriteBenchInput picks the path from the kind. The random path draws filler and chunk contents
 * from one generator, so the order and sizes of the draws decide the bytes. Both paths end with
 * Writer::Close, because a buffered write can fail as late as the closing of the file.
 */
#include "bench/bench_inputs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tobrisk::bench {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// splitmix64: fast, and the same bytes on every run.
class RandomBytes {
 public:
  void Fill(char* out, std::size_t count) {
    // Each step uses up a whole 8-byte word: for a count of 10 the second word gives 2 bytes and
    // its other 6 are dropped, so splitting one call in two can change the bytes that follow.
    for (std::size_t i = 0; i < count; i += 8) {
      std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      z ^= z >> 31;
      std::memcpy(out + i, &z, std::min<std::size_t>(8, count - i));
    }
  }

 private:
  std::uint64_t state_ = 0x5EED;
};

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  // Low byte first: 44100 is 0xAC44 and goes out in four bytes as 44 AC 00 00.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A canonical 16-bit stereo wave chunk of `total` bytes.
std::string WaveChunk(std::size_t total, RandomBytes& random) {
  std::string chunk = "RIFF";
  // Leaves out the tag and this field: a total of 64 gives 56 here and 20 for the data size below.
  // A total under 44 would wrap that data size.
  PutLe(chunk, static_cast<std::uint32_t>(total - 8), 4);
  chunk += "WAVEfmt ";
  PutLe(chunk, 16, 4);
  PutLe(chunk, 1, 2);
  PutLe(chunk, 2, 2);
  PutLe(chunk, 44100, 4);
  PutLe(chunk, 44100 * 4, 4);
  PutLe(chunk, 4, 2);
  PutLe(chunk, 16, 2);
  chunk += "data";
  PutLe(chunk, static_cast<std::uint32_t>(total - 44), 4);
  const std::size_t header = chunk.size();
  chunk.resize(total);
  random.Fill(chunk.data() + header, total - header);
  return chunk;
}

// Breaks every tag whose last byte lies in `block`; the three bytes before
// it (the end of the previous block) are in `previous`.
void BreakTags(char* block, std::size_t count, char previous[3]) {
  for (std::size_t end = 0; end < count; ++end) {
    if (block[end] != 'F') continue;
    auto at = [&](std::ptrdiff_t i) { return i >= 0 ? block[i] : previous[3 + i]; };
    const auto e = static_cast<std::ptrdiff_t>(end);
    // Only the last byte is changed, since the first three may already be in the file.
    if (at(e - 3) == 'R' && at(e - 2) == 'I' && at(e - 1) == 'F') block[end] = 'f';
  }
  // A block shorter than three bytes shifts in what it has: a single byte lands behind the two
  // latest old ones.
  for (std::size_t i = count >= 3 ? count - 3 : 0; i < count; ++i) {
    previous[0] = previous[1];
    previous[1] = previous[2];
    previous[2] = block[i];
  }
}

class Writer {
 public:
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot create " + path);
  }
  ~Writer() {
    if (file_) std::fclose(file_);
  }
  void Put(const char* data, std::size_t count) {
    if (std::fwrite(data, 1, count, file_) != count) throw std::runtime_error("write failed");
  }
  void Close() {
    const bool ok = std::fclose(file_) == 0;
    // Cleared before the throw, so that the destructor does not close the file a second time.
    file_ = nullptr;
    if (!ok) throw std::runtime_error("write failed");
  }

 private:
  std::FILE* file_;
};

// Random bytes without a tag, then each chunk at its offset.
std::vector<std::string> WriteRandomWithChunks(std::int64_t size, const std::string& path,
                                               std::size_t chunk_count, std::size_t chunk_size) {
  if (static_cast<std::int64_t>(chunk_count * (chunk_size + 1)) > size) {
    throw std::runtime_error("input too small for its chunks");
  }
  RandomBytes random;
  std::vector<std::string> chunks;
  std::vector<std::int64_t> offsets;
  for (std::size_t i = 0; i < chunk_count; ++i) {
    // A position in the finished file, earlier chunks included. Multiplying before dividing keeps
    // rounding from adding up: 1 GiB with two chunks gives 357913941 and 715827882.
    offsets.push_back(size * static_cast<std::int64_t>(i + 1) /
                      static_cast<std::int64_t>(chunk_count + 1));
  }
  Writer out(path);
  std::unique_ptr<char[]> block(new char[kBlock]);
  char previous[3] = {0, 0, 0};
  std::int64_t written = 0;
  std::size_t next = 0;
  while (written < size) {
    std::int64_t end = std::min<std::int64_t>(size, written + static_cast<std::int64_t>(kBlock));
    // Cuts the block at the next chunk's offset so that the equality test below can hold: from
    // 357564416 to an offset of 357913941 it is 349525 bytes long.
    if (next < offsets.size()) end = std::min(end, offsets[next]);
    const auto count = static_cast<std::size_t>(end - written);
    random.Fill(block.get(), count);
    BreakTags(block.get(), count, previous);
    out.Put(block.get(), count);
    written = end;
    if (next < offsets.size() && written == offsets[next]) {
      // Put out without BreakTags, which would spoil the chunk's own leading tag.
      chunks.push_back(WaveChunk(chunk_size, random));
      out.Put(chunks.back().data(), chunk_size);
      written += static_cast<std::int64_t>(chunk_size);
      // A tag cannot reach back into the chunk: its last byte is random.
      std::memset(previous, 0, sizeof previous);
      ++next;
    }
  }
  out.Close();
  return chunks;
}

void WriteRepeated(const std::string& unit, std::int64_t size, const std::string& path) {
  std::string block;
  while (block.size() < kBlock) block += unit;
  // Whole units only, so the pattern runs on from one block to the next: for RIF, 1048576 % 3 is 1
  // and the block keeps 1048575 bytes.
  block.resize(kBlock - kBlock % unit.size());
  Writer out(path);
  std::int64_t written = 0;
  while (written < size) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(size - written, static_cast<std::int64_t>(block.size())));
    out.Put(block.data(), count);
    written += static_cast<std::int64_t>(count);
  }
  out.Close();
}

}  // namespace

// A new kind needs an entry here as well as a branch in WriteBenchInput.
std::vector<std::string> BenchInputKinds() {
  return {"random",    "two-chunks", "many-chunks", "big-chunks",  "small-chunks",
          "hostile-R", "hostile-RI", "hostile-RIF", "hostile-RIFR"};
}

std::vector<std::string> WriteBenchInput(const std::string& kind, std::int64_t size,
                                         const std::string& path) {
  if (kind == "random") return WriteRandomWithChunks(size, path, 0, 0);
  if (kind == "two-chunks") return WriteRandomWithChunks(size, path, 2, 4 << 20);
  if (kind == "many-chunks") return WriteRandomWithChunks(size, path, 10000, 4096);
  if (kind == "big-chunks") return WriteRandomWithChunks(size, path, 1024, 1 << 20);
  if (kind == "small-chunks") return WriteRandomWithChunks(size, path, 100000, 64);
  // The length test keeps an empty unit from WriteRepeated, whose filling loop would never end.
  if (kind.rfind("hostile-", 0) == 0 && kind.size() > 8) {
    WriteRepeated(kind.substr(8), size, path);
    return {};
  }
  throw std::runtime_error("unknown input kind " + kind);
}

}  // namespace tobrisk::bench
