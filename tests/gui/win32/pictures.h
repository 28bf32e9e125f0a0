// The driver's pictures and the lines that the log shows for them.
#pragma once

#include <string>
#include <vector>

namespace tobrisk::gui_driver {

// The recording that every picture holds: 8000 Hz, one channel, 8 bits.
std::string Recording();

// A picture with the recording between filler bytes.
std::string Photo();

// The recording after 24 MiB of filler: long enough that a run spans many
// round trips of this driver.
std::string BigPicture();

// The log's text for `lines`, each ended with CR LF.
std::string Lines(const std::vector<std::string>& lines);

// The lines of the Photo at `path`, counted as `index` of `count`, whose
// summary names it `name`.
std::vector<std::string> PhotoLines(const std::string& path, int index, int count,
                                    const std::string& name);

// The lines of a picture whose chunk goes to output `number`, counted as
// `index` of `count`.
std::vector<std::string> PictureLines(const std::string& path, int index, int count, int number);

// The lines of a picture whose chunk a run from outside finds already
// saved in output `number`, counted as `index` of `count`.
std::vector<std::string> SavedPictureLines(const std::string& path, int index, int count,
                                           int number);

// Whether `log` holds the summary line of big.jpg: its run has ended.
bool BigRunEnded(const std::string& log);

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more);

// A picture whose name code page 1252 lacks a letter of, "<prefix>płyta.jpg",
// made in `dir` by its wide name beside its look-alike "<prefix>plyta.jpg",
// which holds no recording (a check says whether it could be made); with
// the short name the system gave it. False, saying that `what` is
// skipped, where the code page is not 1252, which the name needs.
bool MakeLookAlike(const std::string& dir, const std::string& prefix, const std::string& what,
                   std::wstring* chosen, std::string* short_name);

// "płyta.jpg" and its look-alike as MakeLookAlike makes them, and
// "日本.jpg" beside them, with their short names.
struct LookAlikes {
  std::wstring chosen;
  std::wstring japanese;
  std::string chosen_short;
  std::string japanese_short;
};

// Makes the LookAlikes in `dir`; false, as MakeLookAlike, where the code
// page is not 1252.
bool MakeLookAlikes(const std::string& dir, const std::string& what, LookAlikes* made);

}  // namespace tobrisk::gui_driver
