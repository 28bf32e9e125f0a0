/*
 * Keeps one count of failed checks for the whole process, which Verdict turns into the last line
 * and the exit code; a failed check does not stop the scenario.
 */
#include "tests/gui/win32/gui_checks.h"

#include <cstdio>

namespace tobrisk::gui_driver {
namespace {

int failures = 0;

}  // namespace

void Check(bool ok, const std::string& what) {
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what) {
  Check(actual == expected,
        what + "\n  expected: [" + expected + "]\n  actual:   [" + actual + "]");
}

int Verdict() {
  std::printf(failures == 0 ? "gui_driver: all checks passed\n" : "gui_driver: %d failed\n",
              failures);
  return failures == 0 ? 0 : 1;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(20);
  }
  return true;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first, as the subtraction would wrap for a shorter text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace tobrisk::gui_driver
