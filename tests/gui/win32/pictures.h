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

// Whether `log` holds the summary line of big.jpg: its run has ended.
bool BigRunEnded(const std::string& log);

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more);

// Pictures whose names code page 1252 lacks letters of, made in a folder by
// their wide names: "płyta.jpg", beside its look-alike "plyta.jpg", which
// holds no recording, and "日本.jpg"; with the short names the system gave
// them.
struct LookAlikes {
  std::wstring chosen;
  std::wstring japanese;
  std::string chosen_short;
  std::string japanese_short;
};

// Makes the LookAlikes in `dir` (a check says whether they could be made);
// false, saying that `what` is skipped, where the code page is not 1252,
// which these names need.
bool MakeLookAlikes(const std::string& dir, const std::string& what, LookAlikes* made);

}  // namespace tobrisk::gui_driver
