// The lines that the log shows for the driver's pictures.
#pragma once

#include <string>
#include <vector>

namespace tobrisk::gui_driver {

// The log's text for `lines`, each ended with CR LF.
std::string Lines(const std::vector<std::string>& lines);

// The lines of a picture at `path`, counted as `index` of `count`, whose
// summary names it `name`.
std::vector<std::string> PhotoLines(const std::string& path, int index, int count,
                                    const std::string& name);

// The lines of a picture whose chunk goes to output `number`, counted as
// `index` of `count`.
std::vector<std::string> PictureLines(const std::string& path, int index, int count, int number);

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more);

}  // namespace tobrisk::gui_driver
