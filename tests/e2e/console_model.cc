#include "tests/e2e/console_model.h"

#include <array>

namespace tobrisk::testing {
namespace {

std::uint32_t Le(const std::array<unsigned char, 40>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

std::string Percent(std::int64_t position, std::int64_t size) {
  const std::int64_t p = (200 * position + size) / (2 * size);
  return p == 0 ? "" : std::to_string(p);
}

}  // namespace

ModelResult ModelConsoleRun(const std::string& content, const std::string& path,
                            const std::vector<std::string>& output_names,
                            std::int64_t& step_counter) {
  ModelResult result;
  const auto size = static_cast<std::int64_t>(content.size());
  std::array<unsigned char, 40> header{};
  std::size_t outputs = 0;
  std::int64_t position = 0;
  while (position < size - 4) {
    ++step_counter;
    if (step_counter > size / 30) {
      result.out += "Working [" + Percent(position, size) + "%]\r";
      step_counter = 0;
    }
    const auto at = static_cast<std::size_t>(position);
    if (content.compare(at, 4, "RIFF") != 0) {
      ++position;
      continue;
    }
    for (std::size_t i = 0; i < 40 && at + 4 + i < content.size(); ++i) {
      header[i] = static_cast<unsigned char>(content[at + 4 + i]);
    }
    std::array<unsigned char, 40> size_field{};
    for (std::size_t i = 0; i < 4; ++i) size_field[i] = static_cast<unsigned char>(content[at + 4 + i]);
    const std::uint32_t chunk_size = Le(size_field, 0, 4);
    result.chunks.push_back(content.substr(at, 8 + chunk_size));
    result.out += "Signature found.\r\n";
    result.out += "SampleRate:" + std::to_string(Le(header, 20, 4)) + "Hz , Channels:" +
                  std::to_string(Le(header, 18, 2)) + " , BitsPerSample:" +
                  std::to_string(Le(header, 30, 2)) + "\r\n";
    result.out += "Extracted: " + output_names.at(outputs++) + "\r\n";
    position += 8 + chunk_size;
  }
  result.out += "\rWorking [100%]\r\n";
  if (outputs > 0) {
    const std::size_t slash = path.find_last_of("\\/:");
    result.out += "SUCCESS: Wav files extracted: " + std::to_string(outputs) + " from " +
                  (slash == std::string::npos ? path : path.substr(slash + 1)) + "\r\n";
  } else {
    result.out += "FAILED: Wav data was not found in the input file.\r\n";
  }
  return result;
}

}  // namespace tobrisk::testing
