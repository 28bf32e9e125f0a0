/*
 * Builds the pictures that the scenarios hand to the program and the log text they expect back.
 * The recording sits inside or after filler, and on its own it is also what a recovered WAV is
 * compared with. The expected lines build on one another: PhotoLines gives five, and PictureLines
 * and then SavedPictureLines rewrite the fourth, so a change of their order must reach both.
 */
#include "tests/gui/win32/pictures.h"

#include <windows.h>

#include <cstdio>

#include "tests/gui/win32/gui_checks.h"
#include "tests/support/files.h"
#include "tests/support/win32/wide_names.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::ShortNameOf;
using ::tobrisk::test_support::Widened;
using ::tobrisk::test_support::WriteWide;

std::string Recording() { return MakeWave(8000, 1, 8, 2000); }

std::string Photo() { return Filler(3000) + Recording() + Filler(3000); }

std::string BigPicture() { return Filler(24 << 20) + Recording(); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> PhotoLines(const std::string& path, int index, int count,
                                    const std::string& name) {
  // The last four characters of the path are cut off as its extension: "sub dir\cl two.jpg" gives
  // "sub dir\cl two_1.wav".
  return {"-- PROCESSING: " + std::to_string(index) + " of " + std::to_string(count) + " : " + path,
          "Signature found.", "SampleRate:8000Hz , Channels:1 , BitsPerSample:8",
          "Extracted: " + path.substr(0, path.size() - 4) + "_1.wav",
          "SUCCESS: Wav files extracted: 1 from " + name};
}

std::vector<std::string> PictureLines(const std::string& path, int index, int count, int number) {
  // Without a backslash, find_last_of gives npos and adding 1 wraps it to 0, so the whole path
  // serves as the name.
  std::vector<std::string> lines =
      PhotoLines(path, index, count, path.substr(path.find_last_of('\\') + 1));
  lines[3] =
      "Extracted: " + path.substr(0, path.rfind('.')) + "_" + std::to_string(number) + ".wav";
  return lines;
}

std::vector<std::string> SavedPictureLines(const std::string& path, int index, int count,
                                           int number) {
  std::vector<std::string> lines = PictureLines(path, index, count, number);
  // Only the leading word changes: "Extracted: a_2.wav" becomes "Already saved: a_2.wav".
  lines[3].replace(0, std::string("Extracted").size(), "Already saved");
  return lines;
}

// The PROCESSING line shows big.jpg too, as part of its path; the word "from" keeps a run that has
// only started from matching.
bool BigRunEnded(const std::string& log) { return log.find("from big.jpg") != std::string::npos; }

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more) {
  lines->insert(lines->end(), more.begin(), more.end());
}

bool MakeLookAlike(const std::string& dir, const std::string& prefix, const std::string& what,
                   std::wstring* chosen, std::string* short_name) {
  // On this return `chosen` and `short_name` are left untouched, so callers stop on false.
  if (GetACP() != 1252) {
    std::printf("skipped: %s (code page %u)\n", what.c_str(), GetACP());
    return false;
  }
  *chosen = Widened(dir + "\\" + prefix) + L"p\u0142yta.jpg";
  test_support::WriteFile(dir + "\\" + prefix + "plyta.jpg", "no recording");
  Check(WriteWide(*chosen, Photo()), "the picture with a name outside the code page is made");
  *short_name = ShortNameOf(*chosen);
  return true;
}

bool MakeLookAlikes(const std::string& dir, const std::string& what, LookAlikes* made) {
  if (!MakeLookAlike(dir, "", what, &made->chosen, &made->chosen_short)) return false;
  made->japanese = Widened(dir) + L"\\\u65e5\u672c.jpg";
  Check(WriteWide(made->japanese, Photo()), "the picture with a Japanese name is made");
  made->japanese_short = ShortNameOf(made->japanese);
  return true;
}

}  // namespace tobrisk::gui_driver
