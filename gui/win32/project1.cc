// Tobrisk GUI: shows the main window, runs the paths of its command line
// as a selection (or, started by COM, serves the drop target of
// Explorer's verbs), and runs its message loop until the window is
// closed. Exit code 0.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/unit1.h"
#include "gui/win32/drop_target_server.h"
#include "gui/win32/win32_form_view.h"
#include "platform/win32/command_line_paths.h"

namespace tobrisk {

int Project1(HINSTANCE instance) {
  Win32FormView view(instance);
  TForm1 form(view);
  if (!view.Create(form)) return 1;
  // Paths on the command line (Explorer's "Open with", "Send To", files
  // dropped on the program's icon) are taken as the console program takes
  // its own; a failure to split it (out of memory) is shown in the
  // failure box, and the window goes on without them.
  std::vector<std::string> files;
  form.Attempt([&] { files = CommandLinePaths(); });
  // Started by COM for one of Explorer's verbs: the chosen items come as
  // a drop on the drop target, which is there until the window closes.
  DropTargetServer server(view);
  if (IsDropTargetServerStart(files)) {
    files.clear();
    server.Start();
  }
  view.OpenFilesWhenShown(std::move(files));
  return view.RunMessageLoop();
}

}  // namespace tobrisk

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return tobrisk::Project1(instance);
}
