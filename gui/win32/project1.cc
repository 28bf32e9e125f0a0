// Tobrisk GUI: shows the main window and runs its message loop until the
// window is closed. Exit code 0.
#include <windows.h>

#include "gui/unit1.h"
#include "gui/win32/win32_form_view.h"

namespace tobrisk {

int Project1(HINSTANCE instance) {
  Win32FormView view(instance);
  TForm1 form(view);
  if (!view.Create(form)) return 1;
  return view.RunMessageLoop();
}

}  // namespace tobrisk

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return tobrisk::Project1(instance);
}
