/*
 * Talks to the script through marker files: one side creates a file, the other polls for it. Both
 * waits end after a minute, so a silent script cannot hang the driver.
 */
#include "tests/gui/win32/script_requests.h"

#include <windows.h>

#include "tests/gui/win32/gui_checks.h"
#include "tests/support/files.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::WriteFile;

std::string Drop(const Gui& gui, const std::string& drops, const std::vector<std::string>& names) {
  RECT log;
  GetWindowRect(gui.memo, &log);
  std::string request = std::to_string((log.left + log.right) / 2) + " " +
                        std::to_string((log.top + log.bottom) / 2) + "\n";
  for (const std::string& name : names) request += name + "\n";
  const std::string done = drops + "\\done";
  // A "done" left by an earlier drop would end the wait below at once, with the old answer.
  DeleteFileA(done.c_str());
  WriteFile(drops + "\\request.new", request);
  // Written under another name and then renamed, so the script never sees a half-written request.
  MoveFileA((drops + "\\request.new").c_str(), (drops + "\\request").c_str());
  if (!WaitFor([&] { return Exists(done); }, 60000)) return "<no answer>";
  Sleep(100);
  std::string word = ::tobrisk::test_support::ReadFile(done);
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
  return word;
}

void HoldForShot(const std::string& hold) {
  if (hold.empty()) return;
  WriteFile(hold + "\\ready", "");
  WaitFor([&] { return Exists(hold + "\\shot"); }, 60000);
}

}  // namespace tobrisk::gui_driver
