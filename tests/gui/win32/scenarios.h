// The driver's scenarios, one for each way of running it; each returns the
// driver's exit code, after printing its verdict as its last line (or a
// FAIL line when it could not go on).
#pragma once

#include <string>

namespace tobrisk::gui_driver {

// The menu and the open dialog, then the About box, the close guard and
// the failure box (menu_scenario.cc). With a `hold` folder it holds for a
// screenshot after the multi-file run.
int RunMenu(const std::string& program, const std::string& dir, const std::string& hold);

// The command line and, with a `drops` folder, files and folders dropped
// onto the window (outside_scenario.cc); a library with damaged pictures
// on the command line, twice (library_scenario.cc). With a `hold` folder it holds for
// a screenshot after the command line's run.
int RunFromOutside(const std::string& program, const std::string& dir, const std::string& drops,
                   const std::string& hold);

// Explorer's verb as a command line with %1 in it (verb_scenarios.cc).
int RunVerb(std::string command, const std::string& dir);

// Explorer's verb through the drop target of the class `clsid_text`
// (verb_scenarios.cc).
int RunDropTarget(const std::string& clsid_text, const std::string& dir);

}  // namespace tobrisk::gui_driver
