// RF64 and BW64 recordings in an input: found only by their whole header,
// saved whole from their tag to 8 + their 64-bit RIFF size (or the end of
// the input for 0), named, reported and counted as RIFF chunks are, and
// the scan going on after them. Each case is checked against the outputs,
// lines and end it must give, and against the extraction model.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/step_counter.h"
#include "tests/support/extraction_model.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::FolderContents;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::Le64;
using ::tobrisk::test_support::MakeRf64;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ModelExtraction;
using ::tobrisk::test_support::ModelOutcome;
using ::tobrisk::test_support::RecordingSink;
using ::tobrisk::test_support::Rf64Layout;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;

// 306 bytes: the JPEG start and end markers around a run of one letter, so nothing in it can pass
// for a RIFF, RF64 or BW64 tag and the first output of a case comes from what follows it.
const std::string kPicture = "\xFF\xD8\xFF\xE0" + Filler(300, 'j') + "\xFF\xD9";

// Compared character for character with the reported line, including the space before each comma.
// A chunk whose fmt is not found is expected as Format(0, 0, 0), not as a missing line.
std::string Format(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
  return "SampleRate:" + std::to_string(rate) + "Hz , Channels:" + std::to_string(channels) +
         " , BitsPerSample:" + std::to_string(bits);
}

// An RF64 recording of the default layout with `change` made to it.
template <class Change>
std::string Rf64(Change change) {
  Rf64Layout layout;
  change(layout);
  return MakeRf64(layout);
}

// Works on its own copy, so one holder serves several cases. XOR with a single-bit mask changes
// just that bit: 0x80 on byte 7 turns the size field's top byte from 0xFF into 0x7F, and 0x10 on
// byte 16 turns a ds64 size of 28 into 12.
std::string WithByte(std::string bytes, std::size_t at, int flip) {
  bytes[at] = static_cast<char>(bytes[at] ^ flip);
  return bytes;
}

struct Case {
  std::string what;
  std::string input;
  // The outputs photo_1.wav, photo_2.wav ... in order, each with the format
  // line of its report; the last one is cut short when the input ends with
  // the read error, and has none.
  std::vector<std::pair<std::string, std::string>> outputs;
  // The run must end in EReadError instead of returning the number of outputs.
  bool read_error = false;
};

std::vector<Case> Cases() {
  const std::string rf64 = MakeRf64({});
  const std::string bw64 = Rf64([](Rf64Layout& l) {
    l.tag = "BW64";
    l.sample_rate = 48000;
    l.channels = 2;
    l.bits_per_sample = 24;
    l.data_size = 600;
  });
  const std::string wave = MakeWave(11025, 1, 8, 40);
  // The 27-byte body is odd, so a zero byte pads it and LIST starts at 8 + 27 + 1 = 36. A search
  // for fmt that forgot the pad would read its next chunk header one byte early.
  const std::string padded =
      "JUNK" + Le32(27) + Filler(27, 'z') + std::string(1, '\0') + "LIST" + Le32(4) + "INFO";
  const std::string with_table = Rf64([&](Rf64Layout& l) {
    l.sample_rate = 44100;
    l.channels = 2;
    l.table_entries = 2;
    l.before_format = padded;
  });
  // With a RIFF size of 0 the chunk has no end of its own, so the 77 bytes added after it belong
  // to the expected output too.
  const std::string to_the_end = Rf64([](Rf64Layout& l) {
                                   l.data_size = 0;
                                   l.riff_size = 0;
                                 }) +
                                 Filler(77, 'd');
  // A RIFF size of size() - 8 would fit exactly; 1000 more puts the chunk's end 1000 bytes past
  // the input.
  const std::string claims_more =
      Rf64([&](Rf64Layout& l) { l.riff_size = rf64.size() - 8 + 1000; });
  // The length is 2^32 + 28. Cut to 32 bits it would be 28, a chunk that fits the input, and the
  // expected read error would not come.
  const std::string past_4_gib =
      Rf64([](Rf64Layout& l) { l.riff_size = (std::uint64_t{1} << 32) + 20; });
  std::string no_format = rf64;
  // The new tag has the same four-byte length, so every size and offset in the recording still
  // holds and only the search for fmt comes up empty.
  no_format.replace(no_format.find("fmt "), 4, "fmu ");
  // 8 + 4 = 12 is less than the 28 bytes up to the end of the RIFF size, so the length is raised
  // to 28. The output is that head alone, fmt lies beyond it, and the scan goes on at byte 28.
  const std::string below_head = Rf64([](Rf64Layout& l) { l.riff_size = 4; });
  // The same recording with a RIFF chunk inside it, and headers that miss
  // one of their fixed fields by one bit: no RF64 chunk, and the RIFF
  // chunk inside is found as ever.
  const std::string holder = Rf64([&](Rf64Layout& l) { l.before_format = wave; });
  // The inner wave as sole output proves both halves: a header taken as valid would give the whole
  // holder as photo_1.wav and hide the wave inside it.
  const auto near_miss = [&](const std::string& what, const std::string& header) {
    return Case{"a header whose " + what + " misses by one bit",
                kPicture + header,
                {{wave, Format(11025, 1, 8)}}};
  };
  const std::string bw_holder = Rf64([&](Rf64Layout& l) {
    l.tag = "BW64";
    l.before_format = wave;
  });
  // In the case cut at 24 bytes, the 20 bytes that identify the header are whole but only 4 of the
  // 8 RIFF size bytes follow, so the chunk is recognised and then fails as it is read.
  return {
      {"RF64 appended to a picture", kPicture + rf64, {{rf64, Format(8000, 1, 16)}}},
      {"BW64 appended to a picture", kPicture + bw64, {{bw64, Format(48000, 2, 24)}}},
      {"BW64 embedded before a RIFF chunk",
       kPicture + bw64 + Filler(10) + wave + Filler(5),
       {{bw64, Format(48000, 2, 24)}, {wave, Format(11025, 1, 8)}}},
      {"a RIFF chunk before an RF64 one",
       wave + rf64,
       {{wave, Format(11025, 1, 8)}, {rf64, Format(8000, 1, 16)}}},
      {"a ds64 table and chunks of odd size before fmt",
       kPicture + with_table,
       {{with_table, Format(44100, 2, 16)}}},
      {"RIFF size 0: the recording runs to the end of the input",
       kPicture + to_the_end,
       {{to_the_end, Format(8000, 1, 16)}}},
      {"RIFF size past the end of the input", kPicture + claims_more, {{claims_more, ""}}, true},
      {"RIFF size past 4 GiB in a short input", kPicture + past_4_gib, {{past_4_gib, ""}}, true},
      {"input cut inside the RIFF size",
       kPicture + rf64.substr(0, 24),
       {{rf64.substr(0, 24), ""}},
       true},
      {"no fmt chunk", kPicture + no_format, {{no_format, Format(0, 0, 0)}}},
      {"RIFF size that ends inside the head",
       kPicture + below_head + wave,
       {{below_head.substr(0, 28), Format(0, 0, 0)}, {wave, Format(11025, 1, 8)}}},
      {"only the tag and its size field", kPicture + "RF64" + Le32(0xFFFFFFFFu) + Filler(40), {}},
      near_miss("tag", WithByte(holder, 0, 0x01)),
      near_miss("second tag", WithByte(bw_holder, 1, 0x01)),
      near_miss("size field", WithByte(holder, 7, 0x80)),
      near_miss("WAVE", WithByte(holder, 11, 0x01)),
      near_miss("ds64", WithByte(holder, 15, 0x01)),
      near_miss("ds64 size, below 28,", WithByte(holder, 16, 0x10)),
      near_miss("ds64 size, above its bound,", WithByte(holder, 18, 0x01)),
  };
}

TEST(Rf64Scan, ChunksAreFoundByTheirWholeHeaderAndSavedWhole) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "photo.jpg";
    WriteFile(path, c.input);
    RecordingSink sink;
    // The counter is process-wide and decides at which steps progress is reported. Left over from
    // the previous case, it would shift the ShowProgress calls that are compared with the model
    // below.
    StepCounter = 0;
    std::string end;
    try {
      // Return value and exception both become text in `end`, so one comparison covers either way
      // out.
      end = "result " + std::to_string(ExtractFromFile(path, sink));
    } catch (const Exception& failure) {
      end = std::string(failure.KindName()) + ": " + failure.Message();
    }

    // The input is listed as well, since the run must leave it unchanged.
    std::map<std::string, std::string> files{{"photo.jpg", c.input}};
    std::vector<std::string> lines{"FileStarted:" + path, "ScanStarted"};
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      const std::string name = "photo_" + std::to_string(i + 1) + ".wav";
      files[name] = c.outputs[i].first;
      // Leaves after the file is entered but before its lines: a cut copy stays in the folder, yet
      // nothing is reported for it.
      if (c.read_error && i + 1 == c.outputs.size()) break;
      lines.insert(lines.end(), {"WriteLine:Signature found.", "WriteLine:" + c.outputs[i].second,
                                 "WriteLine:Extracted: " + (dir / name)});
    }
    // Expected even when the read fails; ScanFinished and the closing summary come only after a
    // full scan.
    lines.push_back("ScanEnded");
    if (!c.read_error) {
      lines.push_back("ScanFinished");
      lines.push_back(c.outputs.empty() ? "WriteLine:FAILED: Wav data was not found in the input "
                                          "file."
                                        : "WriteLine:SUCCESS: Wav files extracted: " +
                                              std::to_string(c.outputs.size()) + " from photo.jpg");
    }
    // Progress calls are left out here because `lines` does not list them; the comparison with the
    // model takes in every call.
    std::vector<std::string> reported;
    for (const std::string& call : sink.calls) {
      if (call.rfind("ShowProgress:", 0) != 0) reported.push_back(call);
    }
    EXPECT_EQ(reported, lines);
    EXPECT_EQ(end, c.read_error ? "EReadError: Stream read error"
                                : "result " + std::to_string(c.outputs.size()));
    // Compares the whole folder, so a stray extra file fails the case just as a missing or altered
    // one does.
    EXPECT_EQ(FolderContents(dir.path()), files);

    const ModelOutcome model =
        ModelExtraction(path, c.input, 0, [](const std::string&) { return false; });
    EXPECT_EQ(model.calls, sink.calls);
    // The model names outputs by path, `files` by bare name. Looking up a name that is not there
    // yields an empty string, so model bytes under an unexpected name show up as a mismatch.
    for (const auto& [name, bytes] : model.outputs) {
      EXPECT_EQ(files[std::filesystem::path(name).filename().string()], bytes) << name;
    }
  }
}

}  // namespace
}  // namespace tobrisk
