// Texts of the program under test that depend on its build.
#pragma once

#include <string>

#include "tests/e2e/program_runner.h"

namespace tobrisk::test_support {

// What ends a line of the build under test, on standard output and in the
// failure report: CR LF on Windows, LF on Linux. A progress text's single
// CR is no line end and stays "\r" on both.
inline std::string LineEnd() { return TargetName() == "win32" ? "\r\n" : "\n"; }

// `text` as one line of the build under test.
inline std::string Line(const std::string& text) { return text + LineEnd(); }

// The banner line with its line end, in the bytes the build writes.
inline std::string BannerLine() {
  const std::string letter = TargetName() == "win32" ? "\xE1" : "\xC3\xA1";
  return Line("Tobrisk v1.0 - WAV from JPG extractor, 2023 by Petr Nov" + letter + "k");
}

inline std::string UsageLines() {
  return Line("Use to extract WAV from JPG files.") +
         Line("Usage: " + std::string(TargetName() == "win32" ? "Tobrisk.exe" : "tobrisk") +
              " <filename> , or <filename> <filename> ....") +
         Line("Wav files will be saved with following names: <input_filename>_<wav_index>.wav");
}

// A full path as the build under test writes it: Wine shows the Unix
// file system as drive Z:.
inline std::string FullPathOf(const std::string& posix_path) {
  if (TargetName() != "win32") return posix_path;
  std::string path = "Z:" + posix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

inline std::string ModuleName() { return TargetName() == "win32" ? "Tobrisk.exe" : "tobrisk"; }

}  // namespace tobrisk::test_support
