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

}  // namespace tobrisk::gui_driver
