// How a program of its own finds the window of "Tobrisk GUI.exe": the form
// by its class and caption, its log and status bar by their ids.
#pragma once

#include <windows.h>

#include "gui/win32/resource_ids.h"

namespace tobrisk::test_support {

inline constexpr char kFormClass[] = "TForm1";

// The form of a running program, or null while there is none.
inline HWND FindForm() { return FindWindowA(kFormClass, "Tobrisk"); }

inline HWND FormLog(HWND form) { return GetDlgItem(form, TOBRISK_ID_MEMO1); }
inline HWND FormStatusBar(HWND form) { return GetDlgItem(form, TOBRISK_ID_STATUSBAR1); }

}  // namespace tobrisk::test_support
