// A benchmark tool, not a test: appends lines to a log control set up as
// the Win32 window's log is (multi-line, read only, both scroll bars, no
// wrapping, no length limit, the window's font and colours) and times each
// step of a line separately, per block of lines, so as to show which of
// them costs more the longer the log is. Run it under Wine on a display:
//
//   xvfb-run -a wine build/win32/bench/win32/log_control_bench.exe [options]
//
//   --lines N      lines to append (30000), about 70 characters each
//   --block N      lines per printed row (1000)
//   --control C    edit: the system's EDIT control
//                  richedit20: riched20.dll's "RichEdit20A" (the window's)
//                  richedit50: msftedit.dll's "RICHEDIT50W"
//   --select S     past: EM_SETSEL to a position past the end (the window's)
//                  skip: EM_GETSEL first, EM_SETSEL only when the caret is
//                        not where the last append left it
//                  none: no selection
//   --scroll S     scroll: EM_SCROLL SB_LINEDOWN at EN_CHANGE (the window's)
//                  line: EM_LINESCROLL 0, 1 at EN_CHANGE
//                  none: no scroll
//   --pump P       every: after each line one pass over the pending
//                         messages, then UpdateWindow (painting)
//                  none: no pass until the end
//   --text-mode M  rich (the default) or plain: a rich edit control in
//                  plain-text mode (EM_SETTEXTMODE)
//   --focus F      form (the default) or log: the log has the keyboard
//                  focus, so the control also places its caret
//   --wide-every N every Nth line about 150 characters long, wider than the
//                  log (as the window's lines with long paths can be),
//                  the others as usual (0: none)
//
// Each row gives, per line and in milliseconds, the mean time of
// EM_GETSEL, EM_SETSEL, EM_REPLACESEL (less the scroll that its EN_CHANGE
// runs), the scroll, the pass over the messages and their total, and the
// time of one GetWindowTextLength and one EM_GETLINECOUNT at the row's end,
// and the process's working set then.
#include <windows.h>

#include <psapi.h>

#include <commctrl.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Control { kEdit, kRichEdit20, kRichEdit50 };
enum class Select { kPast, kSkip, kNone };
enum class Scroll { kScroll, kLine, kNone };

struct Options {
  long lines = 30000;
  long block = 1000;
  Control control = Control::kEdit;
  Select select = Select::kPast;
  Scroll scroll = Scroll::kScroll;
  bool pump = true;
  bool plain = false;   // rich edit in plain-text mode
  bool focus = false;   // the log has the keyboard focus (and so the caret)
  long wide_every = 0;  // every Nth line is made wider than the log
};

HWND memo = nullptr;
Options options;
LARGE_INTEGER frequency;
double scroll_seconds = 0;  // the scroll done inside EN_CHANGE, this line
long changes = 0;

double Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void ScrollDown() {
  if (options.scroll == Scroll::kScroll) {
    SendMessageA(memo, EM_SCROLL, SB_LINEDOWN, 0);
  } else if (options.scroll == Scroll::kLine) {
    SendMessageA(memo, EM_LINESCROLL, 0, 1);
  }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == EN_CHANGE && reinterpret_cast<HWND>(lparam) == memo) {
        ++changes;
        const double start = Now();
        ScrollDown();
        scroll_seconds += Now() - start;
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == memo) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool Parse(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--lines") {
      options.lines = std::atol(value.c_str());
    } else if (name == "--block") {
      options.block = std::atol(value.c_str());
    } else if (name == "--control") {
      if (value == "edit")
        options.control = Control::kEdit;
      else if (value == "richedit20")
        options.control = Control::kRichEdit20;
      else if (value == "richedit50")
        options.control = Control::kRichEdit50;
      else
        return false;
    } else if (name == "--select") {
      if (value == "past")
        options.select = Select::kPast;
      else if (value == "skip")
        options.select = Select::kSkip;
      else if (value == "none")
        options.select = Select::kNone;
      else
        return false;
    } else if (name == "--scroll") {
      if (value == "scroll")
        options.scroll = Scroll::kScroll;
      else if (value == "line")
        options.scroll = Scroll::kLine;
      else if (value == "none")
        options.scroll = Scroll::kNone;
      else
        return false;
    } else if (name == "--pump") {
      options.pump = value == "every";
    } else if (name == "--wide-every") {
      options.wide_every = std::atol(value.c_str());
    } else if (name == "--focus") {
      options.focus = value == "log";
    } else if (name == "--text-mode") {
      options.plain = value == "plain";
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.lines > 0 && options.block > 0;
}

void Pump(HWND window) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  UpdateWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  if (!Parse(argc, argv)) {
    std::printf(
        "usage: log_control_bench [--lines N] [--block N] [--control edit|richedit20|"
        "richedit50] [--select past|skip|none] [--scroll scroll|line|none] "
        "[--pump every|none] [--text-mode rich|plain] [--focus form|log] [--wide-every N]\n");
    return 2;
  }
  QueryPerformanceFrequency(&frequency);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleA(nullptr);

  WNDCLASSEXA form_class = {};
  form_class.cbSize = sizeof form_class;
  form_class.lpfnWndProc = &Procedure;
  form_class.hInstance = instance;
  form_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  form_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form_class.lpszClassName = "LogBenchForm";
  if (RegisterClassExA(&form_class) == 0) return 1;

  const HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  const DWORD form_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_BORDER;
  RECT frame = {0, 0, 573, 244};
  AdjustWindowRectEx(&frame, form_style, FALSE, 0);
  const HWND window =
      CreateWindowExA(0, "LogBenchForm", "Log bench", form_style, 0, 0, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  const char* memo_class = "EDIT";
  DWORD memo_style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                     ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (options.control != Control::kEdit) {
    const bool version2 = options.control == Control::kRichEdit20;
    if (LoadLibraryExA(version2 ? "riched20.dll" : "msftedit.dll", nullptr,
                       LOAD_LIBRARY_SEARCH_SYSTEM32) == nullptr) {
      return 1;
    }
    memo_class = version2 ? "RichEdit20A" : "RICHEDIT50W";
    memo_style |= ES_DISABLENOSCROLL;
  }
  memo = CreateWindowExA(WS_EX_CLIENTEDGE, memo_class, "", memo_style, 0, 0, 573, 225, window,
                         reinterpret_cast<HMENU>(1), instance, nullptr);
  if (memo == nullptr) return 1;
  SendMessageA(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (options.control == Control::kEdit) {
    SendMessageA(memo, EM_SETLIMITTEXT, 0, 0);
  } else {
    SendMessageA(memo, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    SendMessageA(memo, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SendMessageA(memo, EM_SETEVENTMASK, 0, ENM_CHANGE);
    if (options.plain) {
      SendMessageA(memo, EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLELEVELUNDO | TM_SINGLECODEPAGE, 0);
    }
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  if (options.focus) SetFocus(memo);

  std::printf("control=%s select=%s scroll=%s pump=%s\n",
              options.control == Control::kEdit         ? "edit"
              : options.control == Control::kRichEdit20 ? "richedit20"
                                                        : "richedit50",
              options.select == Select::kPast   ? "past"
              : options.select == Select::kSkip ? "skip"
                                                : "none",
              options.scroll == Scroll::kScroll ? "EM_SCROLL"
              : options.scroll == Scroll::kLine ? "EM_LINESCROLL"
                                                : "none",
              options.pump ? "every" : "none");
  std::printf("%8s %9s %9s %9s %9s %9s %9s %9s %9s %6s\n", "lines", "getsel", "setsel", "replace",
              "scroll", "pump", "total", "textlen", "linecnt", "MiB");

  double getsel = 0, setsel = 0, replace = 0, scroll = 0, pump = 0;
  long length = 0;
  DWORD caret = 0;  // where the last append left the caret, in the control's units
  const double run_start = Now();
  for (long i = 0; i < options.lines; ++i) {
    char text[256];
    const bool wide = options.wide_every > 0 && i % options.wide_every == 0;
    std::snprintf(text, sizeof text,
                  "-- PROCESSING: %ld of %ld : Z:\\var\\tmp\\bench\\%sfolder %ld\\IMG_%ld.jpg\r\n",
                  i / 5 + 1, options.lines / 5,
                  wide ? "a library with a rather long name\\the year 2019 and its trips\\the trip "
                         "to the sea\\"
                       : "",
                  i / 500, i / 5);
    length += static_cast<long>(std::strlen(text));

    const double t0 = Now();
    bool caret_in_place = false;
    if (options.select == Select::kSkip) {
      DWORD start = 0, end = 0;
      SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
      caret_in_place = start == caret && end == caret;
    }
    const double t1 = Now();
    if (options.select == Select::kPast || (options.select == Select::kSkip && !caret_in_place)) {
      SendMessageA(memo, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    }
    const double t2 = Now();
    scroll_seconds = 0;
    SendMessageA(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    const double t3 = Now();
    const double scroll_this_line = scroll_seconds;
    if (options.select == Select::kSkip) {
      SendMessageA(memo, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    }
    const double t4 = Now();
    if (options.pump) Pump(window);
    const double t5 = Now();

    getsel += t1 - t0 + t4 - t3;
    setsel += t2 - t1;
    replace += t3 - t2 - scroll_this_line;
    scroll += scroll_this_line;
    pump += t5 - t4;

    if ((i + 1) % options.block == 0 || i + 1 == options.lines) {
      const double textlen_start = Now();
      const long window_length = GetWindowTextLengthA(memo);
      const double textlen = Now() - textlen_start;
      const double linecount_start = Now();
      SendMessageA(memo, EM_GETLINECOUNT, 0, 0);
      const double linecount = Now() - linecount_start;
      const double n = static_cast<double>((i % options.block) + 1);
      const double total = getsel + setsel + replace + scroll + pump;
      PROCESS_MEMORY_COUNTERS memory = {};
      memory.cb = sizeof memory;
      GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
      std::printf("%8ld %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %6lu\n", i + 1,
                  getsel * 1000 / n, setsel * 1000 / n, replace * 1000 / n, scroll * 1000 / n,
                  pump * 1000 / n, total * 1000 / n, textlen * 1000, linecount * 1000,
                  static_cast<unsigned long>(memory.WorkingSetSize >> 20));
      std::fflush(stdout);
      if (window_length != length) {
        std::printf("text length %ld, expected %ld\n", window_length, length);
      }
      getsel = setsel = replace = scroll = pump = 0;
    }
  }
  std::printf("ms per line (mean): %.4f, EN_CHANGE seen: %ld of %ld\n",
              (Now() - run_start) * 1000 / static_cast<double>(options.lines), changes,
              options.lines);
  // What a reader of the log gets: the line ends and the line count.
  char head[200] = {};
  SendMessageA(memo, WM_GETTEXT, sizeof head, reinterpret_cast<LPARAM>(head));
  std::string shown;
  for (const char* c = head; *c != '\0' && shown.size() < 160; ++c) {
    if (*c == '\r') {
      shown += "\\r";
    } else if (*c == '\n') {
      shown += "\\n";
    } else {
      shown += *c;
    }
  }
  std::printf("text begins: %s\n", shown.c_str());
  std::printf("EM_GETFIRSTVISIBLELINE: %ld\n",
              static_cast<long>(SendMessageA(memo, EM_GETFIRSTVISIBLELINE, 0, 0)));
  std::printf("EM_GETLINECOUNT: %ld, GetWindowTextLength: %ld, appended: %ld\n",
              static_cast<long>(SendMessageA(memo, EM_GETLINECOUNT, 0, 0)),
              static_cast<long>(GetWindowTextLengthA(memo)), length);
  DestroyWindow(window);
  return 0;
}
