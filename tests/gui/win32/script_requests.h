// What the driver asks of the script that runs it, through files in a
// folder that both see: drops made with an X program, and a pause for a
// screenshot.
#pragma once

#include <string>
#include <vector>

#include "tests/gui/win32/window_probe.h"

namespace tobrisk::gui_driver {

// Asks the script to drag `names` (in the work folder) from its X program
// onto the middle of the log, through the folder `drops`, and waits until
// the drag is over. The script's answer is the drag source's word:
// "dropped" when the window took the drop at X level.
std::string Drop(const Gui& gui, const std::string& drops, const std::vector<std::string>& names);

// With a `hold` folder: creates <hold>\ready and waits up to a minute for
// <hold>\shot, while the window shows what it shows now. Without one,
// nothing.
void HoldForShot(const std::string& hold);

}  // namespace tobrisk::gui_driver
