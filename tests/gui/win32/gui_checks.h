// The driver's checks: each failed one prints a FAIL line and is counted,
// and the verdict is the driver's last line, which the scripts read (Wine's
// explorer does not hand on an exit code).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tobrisk::gui_driver {

void Check(bool ok, const std::string& what);
void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what);

// Prints "gui_driver: all checks passed" or how many failed; the exit code.
int Verdict();

// Polls `done` until it holds or `timeout_ms` have passed; whether it held.
bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = 30000);

bool StartsWith(const std::string& text, const std::string& start);
bool EndsWith(const std::string& text, const std::string& end);

}  // namespace tobrisk::gui_driver
