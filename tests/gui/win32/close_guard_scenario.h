// The steps of the menu's scenario that concern the window's boxes and its
// refusal to close: the About box, the close guard during a run, the
// failure box, and the end of the session when idle.
#pragma once

#include <string>

#include "tests/gui/win32/window_probe.h"

namespace tobrisk::gui_driver {

// Alt+A while idle: the About box, its texts, and OK.
void CheckAboutBox(const Gui& gui);

// Opens `big` and, early in its run, asks the window to close in every way
// and opens About; the run goes on and ends with the window still open.
// False when the program ended instead (the scenario cannot go on).
bool CheckCloseRefusedDuringRun(const Gui& gui, const std::string& big);

// A failure on the second of three files in `dir`: the failure box, the
// log up to the failed file, and the partial output.
void CheckFailureBox(const Gui& gui, const std::string& dir);

// The end of the session, asked while idle, is agreed to.
void CheckEndOfSessionAgreedWhenIdle(const Gui& gui);

}  // namespace tobrisk::gui_driver
