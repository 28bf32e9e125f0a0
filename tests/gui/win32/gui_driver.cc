// End-to-end test of "Tobrisk GUI.exe": starts the program, drives its
// menu by the access keys, fills the real open dialog, reads back the log
// and both status panels from the other process, and checks the close
// guard, the About box, the failure box and the exit code.
//
// With --outside it checks instead the files brought from outside: paths
// on the command line (COM's words among them), a library with damaged
// pictures run twice, and, with --drops, files dropped onto the window.
// With --verb it runs an installed verb's command line; with --drop-target
// it does what Explorer does for a verb with a drop target.
// A drop is asked of scripts/test-gui-win32.sh, which drags the files from
// an X program onto the window; Wine turns that into WM_DROPFILES.
//
// Usage: gui_driver <path of Tobrisk GUI.exe> <empty work folder>
//        [--outside]        the command line and drops instead of the menu
//        [--drops <folder>] with --outside: ask for drops through <folder>
//        [--hold <folder>]  after the multi-file run (with --outside: the
//                           command-line run), create <folder>\ready and
//                           wait for <folder>\shot (for a screenshot)
//        gui_driver --verb <command line> <empty work folder>
//                           runs the command line of Explorer's verb for
//                           pictures with a picture of its own put in for
//                           %1, and checks that the window recovers it;
//                           then the same with a name outside the code
//                           page beside its look-alike
//        gui_driver --drop-target <CLSID> <empty work folder>
//                           does what Explorer does for a verb whose drop
//                           target is the registered class <CLSID>: drops
//                           two pictures on it, and checks that one window
//                           runs both in that order; then two names
//                           outside the code page
//
// The scenarios are in scenarios.h; the driver's last line is its verdict.
#include <cstdio>
#include <string>

#include "tests/gui/win32/scenarios.h"

int main(int argc, char** argv) {
  namespace driver = ::tobrisk::gui_driver;
  if (argc == 4 && std::string(argv[1]) == "--verb") return driver::RunVerb(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--drop-target") {
    return driver::RunDropTarget(argv[2], argv[3]);
  }
  bool outside = false;
  std::string drops, hold;
  bool usage = argc < 3;
  for (int i = 3; i < argc && !usage; ++i) {
    const std::string option = argv[i];
    if (option == "--outside") {
      outside = true;
    } else if ((option == "--drops" || option == "--hold") && i + 1 < argc) {
      (option == "--drops" ? drops : hold) = argv[++i];
    } else {
      usage = true;
    }
  }
  if (usage || (!drops.empty() && !outside)) {
    std::printf(
        "usage: gui_driver <Tobrisk GUI.exe> <work folder> [--outside [--drops <folder>]]"
        " [--hold <folder>]\n");
    return 2;
  }
  return outside ? driver::RunFromOutside(argv[1], argv[2], drops, hold)
                 : driver::RunMenu(argv[1], argv[2], hold);
}
