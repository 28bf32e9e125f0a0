/*
 * Predicts a whole extraction in memory: the sink's calls, the output bytes, the failure kind and
 * the final step counter. One loop moves through the input a byte at a time, or a whole chunk
 * after a tag, and fills a single outcome as it goes. An early failure therefore keeps the calls
 * and partial outputs gathered so far.
 */
#include "fuzz/extraction_model.h"

#include <algorithm>
#include <array>

namespace tobrisk::fuzz {
namespace {

constexpr std::int64_t kBlock = 61440;

std::uint32_t LittleEndian(const unsigned char* bytes, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Rounds half up in integers: position 1 of 200 gives 400 / 400 = 1. A zero result becomes empty
// text. `size` must not be 0.
std::string Percent(std::int64_t position, std::int64_t size) {
  const std::int64_t p = (200 * position + size) / (2 * size);
  return p == 0 ? "" : std::to_string(p);
}

// The path without the extension of its last component.
std::string Base(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder's name, not to an extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ModelOutcome ModelExtraction(const std::string& path, const std::string& content,
                             std::int64_t step_counter,
                             const std::function<bool(const std::string&)>& taken,
                             const std::function<bool(const std::string&)>& is_folder) {
  ModelOutcome m;
  m.calls = {"FileStarted:" + path, "ScanStarted"};
  const auto size = static_cast<std::int64_t>(content.size());
  const auto byte = [&](std::int64_t at) {
    return static_cast<unsigned char>(content[static_cast<std::size_t>(at)]);
  };
  // Lives across chunks, so a short peek near the end leaves an earlier chunk's bytes in place.
  std::array<unsigned char, 40> header{};
  std::int32_t last_number = 0;
  std::int32_t count = 0;
  const auto fail = [&](const char* kind) {
    m.calls.push_back("ScanEnded");
    m.failure = kind;
    m.step_counter = step_counter;
    return m;
  };

  std::int64_t position = 0;
  // A tag in the very last four bytes is not looked at: with 9 bytes, positions 0 to 4 are tried.
  while (position < size - 4) {
    ++step_counter;
    // Below 30 bytes the quotient is 0, so every step reports.
    if (step_counter > size / 30) {
      m.calls.push_back("ShowProgress:Working [" + Percent(position, size) + "%]");
      step_counter = 0;
    }
    if (content.compare(static_cast<std::size_t>(position), 4, "RIFF") != 0) {
      ++position;
      continue;
    }
    // Peek: only the bytes that are there replace older ones.
    for (std::int64_t i = 0; i < 40 && position + 4 + i < size; ++i) {
      header[static_cast<std::size_t>(i)] = byte(position + 4 + i);
    }
    // Numbering goes on from the last one used, so `taken` need not know of outputs made during
    // this call.
    std::int32_t number = last_number + 1;
    while (taken(Base(path) + "_" + std::to_string(number) + ".wav")) ++number;
    last_number = number;
    const std::string name = Base(path) + "_" + std::to_string(number) + ".wav";
    if (is_folder(name)) return fail("EFCreateError");
    std::string& output = m.outputs[name];
    output = "RIFF";
    // One to three size bytes are left here; the output stays as the bare tag.
    if (position + 8 > size) return fail("EReadError");
    output += content.substr(static_cast<std::size_t>(position + 4), 4);
    const std::uint32_t chunk_size =
        LittleEndian(reinterpret_cast<const unsigned char*>(output.data() + 4), 4);
    const std::int64_t block = std::min<std::int64_t>(chunk_size, kBlock);
    std::int64_t left = chunk_size;
    std::int64_t from = position + 8;
    while (left > 0) {
      const std::int64_t n = std::min(left, block);
      // A block is copied whole or not at all: of 70000 bytes with 65000 present, 61440 are kept
      // and the next 8560 fail.
      if (from + n > size) return fail("EReadError");
      output += content.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
      from += n;
      left -= n;
    }
    m.calls.push_back("WriteLine:Signature found.");
    // The peek began after the tag, so index 20 is byte 24 of the chunk.
    m.calls.push_back("WriteLine:SampleRate:" + std::to_string(LittleEndian(&header[20], 4)) +
                      "Hz , Channels:" + std::to_string(LittleEndian(&header[18], 2)) +
                      " , BitsPerSample:" + std::to_string(LittleEndian(&header[30], 2)));
    m.calls.push_back("WriteLine:Extracted: " + name);
    ++count;
    // Jumps over the chunk's data, so tags inside it start no output.
    position += 8 + static_cast<std::int64_t>(chunk_size);
  }
  m.calls.push_back("ScanEnded");
  m.calls.push_back("ScanFinished");
  m.calls.push_back(count > 0 ? "WriteLine:SUCCESS: Wav files extracted: " +
                                    std::to_string(count) + " from " + NamePart(path)
                              : "WriteLine:FAILED: Wav data was not found in the input file.");
  m.step_counter = step_counter;
  return m;
}

}  // namespace tobrisk::fuzz
