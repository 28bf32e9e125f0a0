#include "tests/support/extraction_model.h"

#include <algorithm>
#include <array>

namespace tobrisk::test_support {
namespace {

constexpr std::int64_t kCopyBlock = 61440;

// The failure that ends a call, by kind name.
struct Failure {
  const char* kind;
};

// The input as a file stream: a position and reads from it.
class Stream {
 public:
  explicit Stream(std::string_view bytes) : bytes_(bytes) {}

  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t position = 0;

  // Delivers `count` bytes or fails with the read error; what was there
  // before the shortfall is consumed.
  std::string ReadExactly(std::int64_t count) {
    std::string got = ReadUpTo(count);
    if (static_cast<std::int64_t>(got.size()) != count) throw Failure{"EReadError"};
    return got;
  }

  // Reads `count` bytes exactly into the end of `output`; on a shortfall
  // the bytes that were there go to `output` before the read error.
  void ReadExactlyInto(std::int64_t count, std::string& output) {
    const std::string got = ReadUpTo(count);
    output += got;
    if (static_cast<std::int64_t>(got.size()) != count) throw Failure{"EReadError"};
  }

  // Copies `count` bytes into the end of `output` block by block, through
  // one buffer of min(count, 61,440) bytes, each block read exactly; on a
  // shortfall the bytes that were there go to `output` before the read
  // error. Nothing for a count of 0 or less.
  void CopyInBlocksInto(std::int64_t count, std::string& output) {
    const std::int64_t block = std::min(count, kCopyBlock);
    for (std::int64_t left = count; left > 0; left -= block) {
      ReadExactlyInto(std::min(left, block), output);
    }
  }

  // Delivers what is there, at most `count` bytes; never fails.
  std::string ReadUpTo(std::int64_t count) {
    const std::int64_t available = std::max<std::int64_t>(0, size() - position);
    const std::int64_t n = std::min(count, available);
    std::string got(bytes_.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(n)));
    position += n;
    return got;
  }

 private:
  std::string_view bytes_;
};

// The unsigned little-endian number in `width` bytes from `at`.
std::uint32_t LittleEndian(const unsigned char* at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The unsigned 64-bit little-endian number in the eight bytes from `at`.
std::uint64_t LittleEndian64(const unsigned char* at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

const unsigned char* Bytes(std::string_view text, std::int64_t at) {
  return reinterpret_cast<const unsigned char*>(text.data() + at);
}

// Whether the 20 bytes from `at` are an RF64 or BW64 header: the tag,
// 0xFFFFFFFF, "WAVE", "ds64" and a ds64 size from 28 to 65535.
bool IsRf64Header(std::string_view header) {
  const std::string_view tag = header.substr(0, 4);
  const std::uint32_t ds64_size = LittleEndian(Bytes(header, 16), 4);
  return (tag == "RF64" || tag == "BW64") && header.substr(4, 4) == "\xFF\xFF\xFF\xFF" &&
         header.substr(8, 8) == "WAVEds64" && ds64_size >= 28 && ds64_size <= 0xFFFF;
}

// The format line of the RF64 chunk at `tag` whose bytes the input holds up
// to `end`: from the first 16 bytes of its fmt chunk's body, as far as that
// chunk, the RF64 chunk and the input hold them (zeros for the rest), found
// by going from ds64 from chunk to chunk (odd sizes padded), 64 chunks at
// most, up to a chunk whose size is 0xFFFFFFFF; all zeros without one.
std::string Rf64FormatLine(std::string_view input, std::int64_t tag, std::int64_t end) {
  std::array<unsigned char, 16> format{};
  std::int64_t at = tag + 12;
  for (int chunk = 0; chunk < 64 && end - at >= 8; ++chunk) {
    const std::uint32_t size = LittleEndian(Bytes(input, at + 4), 4);
    if (input.substr(static_cast<std::size_t>(at), 4) == "fmt ") {
      for (std::int64_t i = 0; i < 16 && i < size && at + 8 + i < end; ++i) {
        format[static_cast<std::size_t>(i)] = *Bytes(input, at + 8 + i);
      }
      break;
    }
    if (size == 0xFFFFFFFFu) break;
    at += 8 + static_cast<std::int64_t>(size) + (size % 2);
  }
  return "SampleRate:" + std::to_string(LittleEndian(&format[4], 4)) +
         "Hz , Channels:" + std::to_string(LittleEndian(&format[2], 2)) +
         " , BitsPerSample:" + std::to_string(LittleEndian(&format[14], 2));
}

// The nearest integer to position * 100 / size, a half rounding up; 0 is
// the empty text.
std::string PercentText(std::int64_t position, std::int64_t size) {
  const std::int64_t p = (200 * position + size) / (2 * size);
  return p == 0 ? std::string() : std::to_string(p);
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the final component starts: after the last separator.
std::size_t FinalComponentStart(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

// The path without the extension of its final component: its last "." and
// all after it.
std::string WithoutExtension(const std::string& path) {
  const std::size_t start = FinalComponentStart(path);
  for (std::size_t i = path.size(); i > start; --i) {
    if (path[i - 1] == '.') return path.substr(0, i - 1);
  }
  return path;
}

std::string OutputName(const std::string& path, std::int32_t number) {
  return WithoutExtension(path) + "_" + std::to_string(number) + ".wav";
}

// Records each sink call in RecordingSink's form and as the console renders
// it.
class Reports {
 public:
  Reports(ModelOutcome& outcome, const std::string& line_end)
      : outcome_(outcome), line_end_(line_end) {}

  void WriteLine(const std::string& text) {
    outcome_.calls.push_back("WriteLine:" + text);
    outcome_.console += text + line_end_;
  }
  void FileStarted(const std::string& path) { outcome_.calls.push_back("FileStarted:" + path); }
  void ScanStarted() { outcome_.calls.push_back("ScanStarted"); }
  void ShowProgress(const std::string& text) {
    outcome_.calls.push_back("ShowProgress:" + text);
    outcome_.console += text + "\r";
  }
  void ScanEnded() { outcome_.calls.push_back("ScanEnded"); }
  void ScanFinished() {
    outcome_.calls.push_back("ScanFinished");
    outcome_.console += "\rWorking [100%]" + line_end_;
  }

 private:
  ModelOutcome& outcome_;
  std::string line_end_;
};

}  // namespace

ModelOutcome ModelExtraction(const std::string& path, std::optional<std::string_view> content,
                             std::int64_t step_counter,
                             const std::function<bool(const std::string&)>& taken,
                             const std::string& line_end) {
  ModelOutcome outcome;
  Reports sink(outcome, line_end);
  if (!content) {
    sink.WriteLine("FAILED: File " + path + " does not exist!");
    outcome.step_counter = step_counter;
    return outcome;
  }
  sink.FileStarted(path);
  sink.ScanStarted();
  Stream input(*content);
  const std::int64_t size = input.size();
  std::array<unsigned char, 40> header{};
  std::int32_t last_number = 0;
  std::int32_t chunk_count = 0;
  try {
    while (input.position < size - 4) {
      ++step_counter;
      if (step_counter > size / 30) {
        sink.ShowProgress("Working [" + PercentText(input.position, size) + "%]");
        step_counter = 0;
      }
      const std::string tag = input.ReadExactly(4);
      const auto next_name = [&] {
        std::int32_t number = last_number + 1;
        while (taken(OutputName(path, number))) ++number;
        last_number = number;
        return OutputName(path, number);
      };
      if (tag == "RF64" || tag == "BW64") {
        // An RF64 chunk, if its whole header is there: saved from its tag to
        // 8 + its 64-bit RIFF size (the rest of the input for 0), at least to
        // the end of that size.
        const std::int64_t at = input.position - 4;
        input.position = at;
        const std::string fixed = input.ReadUpTo(20);
        if (fixed.size() < 20 || !IsRf64Header(fixed)) {
          input.position = at + 1;
          continue;
        }
        const std::string name = next_name();
        std::string& output = outcome.outputs[name];
        output += fixed;
        input.ReadExactlyInto(8, output);
        const std::uint64_t riff_size = LittleEndian64(Bytes(output, 20));
        const std::uint64_t in_input = static_cast<std::uint64_t>(size - at);
        std::uint64_t length = riff_size == 0 ? in_input : riff_size + 8;
        if (riff_size > ~std::uint64_t{0} - 8) length = ~std::uint64_t{0};
        length = std::max<std::uint64_t>(length, 28);
        // No more than the input holds can be read: past that the copy
        // fails the same way.
        input.CopyInBlocksInto(static_cast<std::int64_t>(std::min(length, in_input + 1)) - 28,
                               output);
        sink.WriteLine("Signature found.");
        sink.WriteLine(Rf64FormatLine(*content, at,
                                      at + static_cast<std::int64_t>(std::min(length, in_input))));
        sink.WriteLine("Extracted: " + name);
        ++chunk_count;
        continue;
      }
      if (tag != "RIFF") {
        input.position -= 3;
        continue;
      }
      const std::int64_t after_tag = input.position;
      // Peek: only the bytes that are there replace the header's.
      const std::string peek = input.ReadUpTo(40);
      std::copy(peek.begin(), peek.end(), header.begin());
      input.position = after_tag;

      const std::string name = next_name();
      std::string& output = outcome.outputs[name];
      output += tag;
      input.ReadExactlyInto(4, output);
      input.CopyInBlocksInto(
          LittleEndian(reinterpret_cast<const unsigned char*>(output.data() + 4), 4), output);
      sink.WriteLine("Signature found.");
      sink.WriteLine("SampleRate:" + std::to_string(LittleEndian(&header[20], 4)) +
                     "Hz , Channels:" + std::to_string(LittleEndian(&header[18], 2)) +
                     " , BitsPerSample:" + std::to_string(LittleEndian(&header[30], 2)));
      sink.WriteLine("Extracted: " + name);
      ++chunk_count;
    }
  } catch (const Failure& failure) {
    sink.ScanEnded();
    outcome.failure = failure.kind;
    if (outcome.failure == "EReadError") outcome.message = "Stream read error";
    outcome.step_counter = step_counter;
    return outcome;
  }
  sink.ScanEnded();
  sink.ScanFinished();
  if (chunk_count > 0) {
    sink.WriteLine("SUCCESS: Wav files extracted: " + std::to_string(chunk_count) + " from " +
                   path.substr(FinalComponentStart(path)));
  } else {
    sink.WriteLine("FAILED: Wav data was not found in the input file.");
  }
  outcome.result = chunk_count;
  outcome.step_counter = step_counter;
  return outcome;
}

}  // namespace tobrisk::test_support
