// A photo library brought from outside goes all the way through: pictures
// that cannot be read to their end among good ones, and the same folder
// given once more.
#pragma once

#include <string>

namespace tobrisk::gui_driver {

// A folder of pictures in `dir` given on the command line by its full
// path, as Send To gives it: every good picture's recording is saved, each
// picture that fails (cut inside its recording, a chance "RIFF" whose size
// points past its end, one that another program holds open) has its line
// and the run goes on, and one failure box at the end counts them; a
// picture whose first output name holds other bytes gets the next. Then a
// new window over the same folder saves nothing: every chunk is found
// where the first run saved it. False when the program cannot be started.
bool CheckLibraryGoesThrough(const std::string& program, const std::string& dir);

}  // namespace tobrisk::gui_driver
