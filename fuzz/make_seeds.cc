// Writes the fuzzer's seed inputs into the folder given as its argument:
// the shapes of input that matter, each behind the two control bytes that
// extract_fuzzer.cc reads first (byte 0: the output names that exist and
// the scan window; byte 1: StepCounter before the call).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"

using namespace tobrisk::test_support;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string jpeg = "\xFF\xD8\xFF\xE0" + Filler(200, 'j') + "\xFF\xD9";
  const std::string wave = MakeWave(8000, 1, 8, 64);
  Rf64Layout rf64;
  rf64.data_size = 40;
  Rf64Layout bw64 = rf64;
  bw64.tag = "BW64";
  bw64.table_entries = 1;
  Rf64Layout to_the_end = bw64;
  to_the_end.riff_size = 0;
  Rf64Layout claims_more = rf64;
  claims_more.riff_size = 5000;
  Rf64Layout holder = rf64;
  holder.before_format = wave;
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"empty", std::string("\0\0", 2)},
      {"riff_alone", std::string("\0\0", 2) + "RIFF"},
      {"wave", std::string("\0\0", 2) + wave},
      {"picture_and_wave", std::string("\0\x05", 2) + jpeg + wave},
      {"two_waves_names_taken", std::string("\x05\0", 2) + wave + Filler(40) + wave},
      // in_3.wav a file and in_4.wav a folder: the first two chunks go to
      // 1 and 2, the third to 4, which cannot be created.
      {"name_is_a_folder", std::string("\x0C\0", 2) + wave + wave + wave},
      {"tag_at_size_minus_5", std::string("\0\0", 2) + Filler(30) + "RIFFx"},
      {"chunk_size_zero", std::string("\0\0", 2) + MakeChunk(0, "") + wave},
      {"chunk_past_the_end", std::string("\0\0", 2) + MakeChunk(1000, Filler(100))},
      {"short_peek", std::string("\0\0", 2) + wave + MakeChunk(4, "WAVE")},
      {"other_cases", std::string("\0\xFF", 2) + "riffRiffRIFf" + wave},
      {"longer_than_a_block", std::string("\0\0", 2) + MakeWave(44100, 2, 16, 61440)},
      {"cut_after_a_block", std::string("\0\0", 2) + MakeChunk(70000, Filler(65000, 'd'))},
      // Small scan windows (4, 7, 16 and 64 bytes), so that tags, partial
      // tags and chunks meet window ends.
      {"window_4_tag_at_size_minus_5", std::string("\x10\0", 2) + Filler(30) + "RIFFx"},
      {"window_7_partial_tags", std::string("\x40\0", 2) + "RIFRIRIFF" + wave + "RIRIF" + wave},
      {"window_16_picture_and_waves", std::string("\x80\x05", 2) + jpeg + wave + Filler(3) + wave},
      {"window_64_chunk_past_the_end",
       std::string("\xF0\0", 2) + Filler(61) + MakeChunk(1000, Filler(100))},
      // RF64 and BW64 recordings: whole, running to the end (RIFF size 0),
      // claiming more than there is, before a RIFF chunk, and with a RIFF
      // chunk before their fmt; small windows too.
      {"rf64", std::string("\0\0", 2) + jpeg + MakeRf64(rf64)},
      {"bw64_to_the_end", std::string("\0\x03", 2) + jpeg + MakeRf64(to_the_end) + Filler(90)},
      {"rf64_past_the_end", std::string("\0\0", 2) + MakeRf64(claims_more)},
      {"bw64_then_wave", std::string("\x05\0", 2) + MakeRf64(bw64) + wave},
      {"window_9_rf64_holding_a_wave", std::string("\x60\0", 2) + Filler(7) + MakeRf64(holder)},
      {"window_31_rf64_tags_alone",
       std::string("\xB0\0", 2) + "RF64\xFF\xFF\xFF\xFFWAVE" + wave + "BW64\xFF\xFF\xFF"},
  };
  for (const auto& [name, bytes] : seeds) {
    WriteFile(std::string(argv[1]) + "/" + name, bytes);
  }
  return 0;
}
