/*
 * Searches an input byte by byte for the tag "RIFF" and copies each chunk it finds into a new
 * numbered file, telling the sink about every stage. Stream holds the read position, which the
 * scan also moves by hand to step back or to peek ahead. Short reads and failed writes become
 * exceptions that end the call, while a missing input only yields 0. The step count belongs to the
 * caller and carries on between calls.
 */
#include "tests/core/reference_extractor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "core/format_percent.h"
#include "core/path_names.h"
#include "core/wave_header.h"

namespace tobrisk::testing {
namespace {

// An input read through a position, the way a file stream is.
class Stream {
 public:
  explicit Stream(InputFile& file) : file_(file) {}

  std::int64_t position = 0;

  void ReadExactly(void* buffer, std::size_t count) {
    const std::int64_t got = file_.ReadAt(position, buffer, count);
    if (got > 0) position += got;
    if (got != static_cast<std::int64_t>(count)) throw EReadError();
  }
  std::size_t ReadUpTo(void* buffer, std::size_t count) {
    const std::int64_t got = file_.ReadAt(position, buffer, count);
    if (got <= 0) return 0;
    position += got;
    return static_cast<std::size_t>(got);
  }

 private:
  InputFile& file_;
};

void WriteExactly(OutputFile& output, const void* data, std::size_t count) {
  if (!output.Write(data, count)) throw EWriteError();
}

}  // namespace

std::int32_t ReferenceExtractFromFile(const std::string& path, ExtractionSink& sink,
                                      FileSystem& files, std::int64_t& step_counter) {
  // Only a definite kMissing stops here; an unknown answer goes on to the open, which then
  // decides.
  if (files.TestExistence(path) == Existence::kMissing) {
    sink.WriteLine("FAILED: File " + path + " does not exist!");
    return 0;
  }
  sink.FileStarted(path);
  std::string error_text;
  std::unique_ptr<InputFile> input = files.OpenForReading(path, &error_text);
  if (!input) throw EFOpenError(OpenErrorMessage(files.FullPath(path), error_text));
  sink.ScanStarted();
  std::int32_t chunk_count = 0;
  try {
    const std::int64_t size = input->Length();
    Stream stream(*input);
    WaveHeader header;
    std::int64_t last_number = 0;
    // The bound is signed, so inputs of 4 bytes or fewer skip the loop. With size 12 the last
    // offset tried is 7, and a tag at size - 4 is passed over.
    while (stream.position < size - 4) {
      ++step_counter;
      if (step_counter > size / 30) {
        sink.ShowProgress("Working [" + FormatPercent(stream.position, size) + "%]");
        step_counter = 0;
      }
      std::uint8_t tag[4];
      stream.ReadExactly(tag, 4);
      if (std::memcmp(tag, "RIFF", 4) != 0) {
        // Four bytes read and three taken back advance one byte, so the tag in "RIRIFF" is still
        // met at offset 2.
        stream.position -= 3;
        continue;
      }
      const std::int64_t after_tag = stream.position;
      stream.ReadUpTo(header.bytes.data(), header.bytes.size());
      stream.position = after_tag;

      // Numbers only rise within a call: with _1 and _3 on disk, two chunks get _2 and _4.
      std::int64_t number = last_number + 1;
      while (files.TestExistence(NumberedOutputName(RemoveExtension(path), number)) ==
             Existence::kFile) {
        ++number;
      }
      last_number = number;
      const std::string name = NumberedOutputName(RemoveExtension(path), number);
      std::unique_ptr<OutputFile> output = files.CreateNew(name, &error_text);
      if (!output) throw EFCreateError(CreateErrorMessage(files.FullPath(name), error_text));

      WriteExactly(*output, tag, 4);
      std::uint8_t size_field[4];
      stream.ReadExactly(size_field, 4);
      WriteExactly(*output, size_field, 4);
      std::uint32_t left = 0;
      // The size is little-endian, so the highest byte goes in first: 10 27 00 00 gives 0x2710, or
      // 10000.
      for (int i = 3; i >= 0; --i) left = left << 8 | size_field[i];
      if (left > 0) {
        std::vector<std::uint8_t> buffer(std::min<std::uint32_t>(left, 61440));
        while (left > 0) {
          const std::size_t block = std::min<std::size_t>(left, buffer.size());
          // A size running past the input throws here, before any of the incomplete block is
          // written.
          stream.ReadExactly(buffer.data(), block);
          WriteExactly(*output, buffer.data(), block);
          left -= static_cast<std::uint32_t>(block);
        }
      }
      sink.WriteLine("Signature found.");
      sink.WriteLine("SampleRate:" + std::to_string(header.SampleRate()) +
                     "Hz , Channels:" + std::to_string(header.Channels()) +
                     " , BitsPerSample:" + std::to_string(header.BitsPerSample()));
      sink.WriteLine("Extracted: " + name);
      ++chunk_count;
      if (!output->Close()) throw EWriteError();
    }
  } catch (...) {
    // The input is released before ScanEnded on both ways out; ScanFinished follows only a
    // completed scan.
    input.reset();
    sink.ScanEnded();
    throw;
  }
  input.reset();
  sink.ScanEnded();
  sink.ScanFinished();
  sink.WriteLine(chunk_count > 0 ? "SUCCESS: Wav files extracted: " +
                                       std::to_string(chunk_count) + " from " +
                                       FileNamePart(path)
                                 : "FAILED: Wav data was not found in the input file.");
  return chunk_count;
}

}  // namespace tobrisk::testing
