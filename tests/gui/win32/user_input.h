// What a user does to the window: keys on its menu, the open dialog's name
// box, and the dialogs and message boxes that it shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/gui/win32/window_probe.h"

namespace tobrisk::gui_driver {

// The first visible #32770 window (dialog or message box) owned by
// `owner`, once one is shown; null after `timeout_ms` (15 seconds).
HWND WaitForDialog(HWND owner, DWORD timeout_ms = 15000);

// Alt and the access key of a menu bar item, then optionally the access
// key of an item of its drop-down menu.
void ChooseMenu(const Gui& gui, BYTE bar_key, BYTE item_key = 0);

// The explorer-style dialog's name box: the combo box 0x47c, whose edit
// control takes the text.
HWND NameBox(HWND dialog);

// Puts `text` into the name box and presses OK.
void TypeAndAccept(HWND dialog, const std::string& text);
// The same with wide text, as a user types names that the ANSI code page
// cannot hold.
void TypeWideAndAccept(HWND dialog, const std::wstring& text);

// File > Open, then each text typed into the name box and accepted (a
// folder moves the dialog there; names select files).
bool OpenFiles(const Gui& gui, const std::vector<std::string>& typed,
               std::string* proposed = nullptr);

}  // namespace tobrisk::gui_driver
