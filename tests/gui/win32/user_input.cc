/*
 * Plays the user: synthetic keys work the menu, window messages work the dialogs. OpenFiles joins
 * the steps, from the menu keys through WaitForDialog, which polls for a visible dialog owned by
 * the form, to the texts put into the name box.
 */
#include "tests/gui/win32/user_input.h"

#include "tests/gui/win32/gui_checks.h"

namespace tobrisk::gui_driver {
namespace {

struct DialogSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchOwnedDialog(HWND window, LPARAM param) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows passes our pointer as an LPARAM.
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770" && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    // FALSE ends the enumeration, so the first match is the one kept.
    return FALSE;
  }
  return TRUE;
}

HWND OwnedDialog(HWND owner) {
  DialogSearch search = {owner, nullptr};
  // EnumWindows returns only after its last callback, so the pointer to the local `search` stays
  // valid throughout.
  EnumWindows(&MatchOwnedDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Key(BYTE key, bool up) { keybd_event(key, 0, up ? KEYEVENTF_KEYUP : 0, 0); }

}  // namespace

HWND WaitForDialog(HWND owner, DWORD timeout_ms) {
  HWND dialog = nullptr;
  WaitFor([&] { return (dialog = OwnedDialog(owner)) != nullptr; }, timeout_ms);
  return dialog;
}

void ChooseMenu(const Gui& gui, BYTE bar_key, BYTE item_key) {
  // keybd_event names no window: the keys go to the one in the foreground, so the form has to be
  // there first.
  SetForegroundWindow(gui.form);
  Key(VK_MENU, false);
  Key(bar_key, false);
  Key(bar_key, true);
  Key(VK_MENU, true);
  if (item_key != 0) {
    // Gives the drop-down menu time to open before its item's key arrives.
    Sleep(200);
    Key(item_key, false);
    Key(item_key, true);
  }
}

HWND NameBox(HWND dialog) {
  HWND combo = GetDlgItem(dialog, 0x47c);
  HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
  return edit != nullptr ? edit : combo;
}

void TypeAndAccept(HWND dialog, const std::string& text) {
  SendMessageA(NameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Posted, not sent: a send would block here until the dialog had handled OK, including any
  // message box it showed meanwhile. The text above is sent, so it is in place by then.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void TypeWideAndAccept(HWND dialog, const std::wstring& text) {
  SendMessageW(NameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

bool OpenFiles(const Gui& gui, const std::vector<std::string>& typed, std::string* proposed) {
  ChooseMenu(gui, 'F', 'O');
  HWND dialog = WaitForDialog(gui.form);
  if (dialog == nullptr) return false;
  Sleep(300);
  // Read before the loop, whose first text replaces the proposal.
  if (proposed != nullptr) *proposed = WindowText(NameBox(dialog));
  for (std::size_t i = 0; i < typed.size(); ++i) {
    TypeAndAccept(dialog, typed[i]);
    // A text that is not the last leaves the dialog open, so there is no closing to wait for, only
    // a pause.
    if (i + 1 < typed.size()) Sleep(500);
  }
  return WaitFor([&] { return !IsWindow(dialog); }, 15000);
}

}  // namespace tobrisk::gui_driver
