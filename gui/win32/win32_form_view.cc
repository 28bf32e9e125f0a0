#include "gui/win32/win32_form_view.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string_view>
#include <utility>
#include <vector>

#include "gui/form1_description.h"
#include "gui/unit1.h"
#include "gui/win32/resource_ids.h"
#include "platform/win32/ansi_names.h"

namespace tobrisk {
namespace {

constexpr char kFormClass[] = "TForm1";

// Posted to the window to run the files brought from outside (the command
// line's, a drop's) from the message loop.
constexpr UINT kOpenPendingFiles = WM_APP + 1;

// Form1 (bsSingle, system menu and close box only).
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_BORDER;

// The controls' identifiers under their component names; events reach the
// form's binding table by these names.
struct Component {
  std::string_view name;
  int id;
};
constexpr Component kComponents[] = {
    {"O1", TOBRISK_ID_O1},
    {"A1", TOBRISK_ID_A1},
    {"Memo1", TOBRISK_ID_MEMO1},
    {"StatusBar1", TOBRISK_ID_STATUSBAR1},
};

std::string_view ComponentName(int id) {
  for (const Component& component : kComponents) {
    if (component.id == id) return component.name;
  }
  return {};
}

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// A text of "name|patterns|..." pairs as the open dialog takes it: each
// piece ended by a null character, and one more at the end.
std::string DialogFilter(const std::string& filter) {
  std::string pieces = filter;
  for (char& c : pieces) {
    if (c == '|') c = '\0';
  }
  pieces += '\0';
  pieces += '\0';
  return pieces;
}

// The open dialog's result with several names: the folder, then each name,
// each ended by a null character; with one name: the full path alone.
std::vector<std::wstring> SelectedFiles(const wchar_t* buffer) {
  std::vector<std::wstring> pieces;
  for (const wchar_t* piece = buffer; *piece != L'\0'; piece += pieces.back().size() + 1) {
    pieces.emplace_back(piece);
  }
  if (pieces.size() <= 1) return pieces;
  std::wstring folder = pieces.front();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < pieces.size(); ++i) files.push_back(folder + pieces[i]);
  return files;
}

// Room for the folder and all selected names together, in characters:
// the room the dialog of the program this one continues had (in bytes,
// which in a single-byte code page is the same), so that the same
// selections fit and a larger one fails the dialog (a cancel) there too.
constexpr DWORD kDialogRoom = 65519;

}  // namespace

Win32FormView::~Win32FormView() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

bool Win32FormView::Create(TForm1& form) {
  form_ = &form;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXA form_class = {};
  form_class.cbSize = sizeof form_class;
  form_class.lpfnWndProc = &WindowProcedure;
  form_class.hInstance = instance_;
  form_class.hIcon =
      static_cast<HICON>(LoadImageA(instance_, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  form_class.hIconSm = static_cast<HICON>(
      LoadImageA(instance_, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  form_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  form_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form_class.lpszClassName = kFormClass;
  if (RegisterClassExA(&form_class) == 0) return false;

  font_ = CreateFontA(-form1::kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, form1::kFontName);

  HMENU menu = LoadMenuA(instance_, "MAINMENU1");
  RECT frame = {0, 0, form1::kClientWidth, form1::kClientHeight};
  AdjustWindowRectEx(&frame, kFormStyle, TRUE, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  window_ = CreateWindowExA(
      0, kFormClass, form1::kTitle, kFormStyle, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, menu, instance_, this);
  if (window_ == nullptr) return false;

  // A menu bar that took more than one row changes the client height;
  // correct the frame so the client area keeps its size.
  RECT client;
  GetClientRect(window_, &client);
  const int missing = form1::kClientHeight - (client.bottom - client.top);
  if (missing != 0) {
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height - missing) / 2, width, height + missing,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateComponents();
  // Files dropped from Explorer come as WM_DROPFILES.
  DragAcceptFiles(window_, TRUE);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  return true;
}

void Win32FormView::CreateComponents() {
  // Read only, both scroll bars and no wrapping: the horizontal scroll bar
  // and ES_AUTOHSCROLL keep long lines whole.
  memo_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                              ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                          0, 0, form1::kClientWidth, form1::kMemoHeight, window_,
                          ControlId(TOBRISK_ID_MEMO1), instance_, nullptr);
  SendMessageA(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageA(memo_, EM_SETLIMITTEXT, 0, 0);  // the log has no length limit

  // Placed by the program (no parent alignment) so its height is exact;
  // without the SBARS_SIZEGRIP style there is no size grip.
  status_bar_ = CreateWindowExA(0, STATUSCLASSNAMEA, "",
                                WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
                                form1::kMemoHeight, form1::kClientWidth, form1::kStatusBarHeight,
                                window_, ControlId(TOBRISK_ID_STATUSBAR1), instance_, nullptr);
  SendMessageA(status_bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  int panel_ends[] = {form1::kVersionPanelWidth, -1};
  SendMessageA(status_bar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(panel_ends));
  SetPanelText(form1::kVersionPanel, form1::kVersionPanelText);
  SetPanelText(form1::kProgressPanel, form1::kProgressPanelStartText);
}

LRESULT CALLBACK Win32FormView::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    auto* view = static_cast<Win32FormView*>(creation->lpCreateParams);
    view->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<Win32FormView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (view == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return view->Handle(window, message, wparam, lparam);
}

// Every handler runs through TForm1::FireEvent, which lets no failure out,
// so nothing is thrown through the system's frames.
LRESULT Win32FormView::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (lparam == 0 && code == 0) {
        form_->FireEvent(ComponentName(id), "OnClick");
        return 0;
      }
      if (code == EN_CHANGE) {
        form_->FireEvent(ComponentName(id), "OnChange");
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      // The read-only log is drawn on the button face like the form.
      if (reinterpret_cast<HWND>(lparam) == memo_) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_CLOSE:  // close box, Alt+F4, the system menu
      if (form_->CloseQuery()) DestroyWindow(window);
      return 0;
    case WM_QUERYENDSESSION:  // the user logs off or the system shuts down
      return form_->CloseQuery() ? TRUE : FALSE;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wparam);
      TakeDrop(drop);
      DragFinish(drop);
      return 0;
    }
    case kOpenPendingFiles:
      form_->OpenFiles(std::exchange(pending_files_, {}));
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void Win32FormView::OpenFilesWhenShown(std::vector<std::string> files) {
  if (files.empty() || window_ == nullptr) return;
  pending_files_ = std::move(files);
  PostMessageA(window_, kOpenPendingFiles, 0, 0);
}

// The dropped files and folders are run as a selection, in the order the
// shell gives them, each folder as its pictures, each name taken from its
// wide form as the command line's are. A drop during a run is
// ignored, as File > Open is then. WM_DROPFILES comes once the drop is
// over, so there is no drag feedback to refuse it with; the drop target
// answers Explorer with the result. The run starts from a message of its
// own, so that the drop ends at once for the program it came from (under
// Wine the drag source would otherwise wait for the whole run). The names
// are copied
// through TForm1::Attempt: running out of memory there gives the failure
// box, and nothing is thrown through the window procedure.
bool Win32FormView::TakeDrop(HDROP drop) {
  std::vector<std::string> files;
  const bool copied = form_->Attempt([&] {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1)));
      files.push_back(AnsiPathOf(name));
    }
  });
  if (!copied || form_->Running() || !pending_files_.empty()) return false;
  // The window is shown: the run starts from the message loop, as the
  // command line's does.
  OpenFilesWhenShown(std::move(files));
  return !pending_files_.empty();
}

int Win32FormView::RunMessageLoop() {
  MSG message;
  while (!terminated_) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      exit_code_ = static_cast<int>(message.wParam);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return exit_code_;
}

void Win32FormView::ProcessPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop ends once the run that is processing messages returns.
      terminated_ = true;
      exit_code_ = static_cast<int>(message.wParam);
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// One change of the text: EM_REPLACESEL makes the control send EN_CHANGE,
// which comes back as Memo1's OnChange. The selection is moved to the end
// by a position past it, which the control takes as its end, rather than
// by the text's length: an ANSI window's length is worked out over the
// whole text each time, so a long log would make each line cost more.
void Win32FormView::AppendLogLine(const std::string& text) {
  constexpr LPARAM kPastTheEnd = 0x7FFFFFFF;
  SendMessageA(memo_, EM_SETSEL, static_cast<WPARAM>(kPastTheEnd), kPastTheEnd);
  const std::string line = text + "\r\n";
  SendMessageA(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
}

void Win32FormView::ScrollLogLineDown() { SendMessageA(memo_, EM_SCROLL, SB_LINEDOWN, 0); }

void Win32FormView::SetPanelText(int panel, const std::string& text) {
  // A tab before the text centres it in its panel.
  const std::string shown = panel == form1::kVersionPanel ? "\t" + text : text;
  SendMessageA(status_bar_, SB_SETTEXTA, static_cast<WPARAM>(panel),
               reinterpret_cast<LPARAM>(shown.c_str()));
}

bool Win32FormView::ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) {
  // The dialog is asked in wide text, so that the chosen names come back
  // whole and each is taken as the command line's are.
  const std::wstring filter = WideOf(DialogFilter(request.filter));
  // Two more characters for the null characters that end the result.
  std::vector<wchar_t> buffer(kDialogRoom + 2, L'\0');
  WideOf(request.file_name).copy(buffer.data(), kDialogRoom);

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request.filter_index);
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kDialogRoom;
  // No OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST: a typed name need not exist.
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  // A cancel and a failure of the dialog (a selection too large for the
  // buffer included) are the same to the caller.
  if (!GetOpenFileNameW(&dialog)) return false;
  answer->files.clear();
  for (const std::wstring& file : SelectedFiles(buffer.data())) {
    answer->files.push_back(AnsiPathOf(file));
  }
  answer->filter_index = static_cast<std::int32_t>(dialog.nFilterIndex);
  return true;
}

void Win32FormView::ShowInformationBox(const std::string& caption, const std::string& text) {
  MessageBoxA(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32FormView::ShowFailureBox(const std::string& caption, const std::string& text) {
  MessageBoxA(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace tobrisk
