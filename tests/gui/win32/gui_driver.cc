// End-to-end test of "Tobrisk GUI.exe": starts the program, drives its
// menu by the access keys, fills the real open dialog, reads back the log
// and both status panels from the other process, and checks the close
// guard, the About box, the failure box and the exit code.
//
// With --outside it checks instead the files brought from outside: paths
// on the command line (COM's words among them) and, with --drops, files
// dropped onto the window.
// With --verb it runs an installed verb's command line.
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
//                           %1, and checks that the window recovers it
//        gui_driver --drop-target <CLSID> <empty work folder>
//                           does what Explorer does for a verb whose drop
//                           target is the registered class <CLSID>: drops
//                           two pictures on it, and checks that one window
//                           runs both in that order
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui/win32/resource_ids.h"
#include "tests/support/files.h"

namespace {

using ::tobrisk::test_support::Exists;
using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::WriteFile;

int failures = 0;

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

bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = 30000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(20);
  }
  return true;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// Messages sent to the program are answered only where it handles
// messages: while idle, or at a progress report during a run.
constexpr UINT kAnswerTimeoutMs = 30000;

std::string WindowText(HWND window) {
  std::vector<char> text(1 << 20);
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, kAnswerTimeoutMs, &length)) {
    return "<no answer>";
  }
  return std::string(text.data(), length);
}

struct Gui {
  PROCESS_INFORMATION process = {};
  HWND form = nullptr;
  HWND memo = nullptr;
  HWND status_bar = nullptr;
  void* remote_buffer = nullptr;  // in the program, for common-control texts
};

// Status bar texts need a buffer in the program's own address space.
std::string PanelText(const Gui& gui, int panel) {
  char text[512] = {};
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(gui.status_bar, SB_GETTEXTA, static_cast<WPARAM>(panel),
                           reinterpret_cast<LPARAM>(gui.remote_buffer), SMTO_NORMAL,
                           kAnswerTimeoutMs, &result) ||
      !ReadProcessMemory(gui.process.hProcess, gui.remote_buffer, text, sizeof text - 1, nullptr)) {
    return "<no answer>";
  }
  return text;
}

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
    return FALSE;
  }
  return TRUE;
}

// The first visible #32770 window (dialog or message box) owned by `owner`.
HWND OwnedDialog(HWND owner) {
  DialogSearch search = {owner, nullptr};
  EnumWindows(&MatchOwnedDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialog(HWND owner) {
  HWND dialog = nullptr;
  WaitFor([&] { return (dialog = OwnedDialog(owner)) != nullptr; }, 15000);
  return dialog;
}

void Key(BYTE key, bool up) { keybd_event(key, 0, up ? KEYEVENTF_KEYUP : 0, 0); }

// Alt and the access key of a menu bar item, then optionally the access
// key of an item of its drop-down menu.
void ChooseMenu(const Gui& gui, BYTE bar_key, BYTE item_key = 0) {
  SetForegroundWindow(gui.form);
  Key(VK_MENU, false);
  Key(bar_key, false);
  Key(bar_key, true);
  Key(VK_MENU, true);
  if (item_key != 0) {
    Sleep(200);
    Key(item_key, false);
    Key(item_key, true);
  }
}

// The explorer-style dialog's name box: the combo box 0x47c, whose edit
// control takes the text.
HWND NameBox(HWND dialog) {
  HWND combo = GetDlgItem(dialog, 0x47c);
  HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
  return edit != nullptr ? edit : combo;
}

void TypeAndAccept(HWND dialog, const std::string& text) {
  SendMessageA(NameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// File > Open, then each text typed into the name box and accepted (a
// folder moves the dialog there; names select files).
bool OpenFiles(const Gui& gui, const std::vector<std::string>& typed,
               std::string* proposed = nullptr) {
  ChooseMenu(gui, 'F', 'O');
  HWND dialog = WaitForDialog(gui.form);
  if (dialog == nullptr) return false;
  Sleep(300);
  if (proposed != nullptr) *proposed = WindowText(NameBox(dialog));
  for (std::size_t i = 0; i < typed.size(); ++i) {
    TypeAndAccept(dialog, typed[i]);
    if (i + 1 < typed.size()) Sleep(500);
  }
  return WaitFor([&] { return !IsWindow(dialog); }, 15000);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> PhotoLines(const std::string& path, int index, int count,
                                    const std::string& name) {
  return {"-- PROCESSING: " + std::to_string(index) + " of " + std::to_string(count) + " : " + path,
          "Signature found.", "SampleRate:8000Hz , Channels:1 , BitsPerSample:8",
          "Extracted: " + path.substr(0, path.size() - 4) + "_1.wav",
          "SUCCESS: Wav files extracted: 1 from " + name};
}

// The lines of a picture whose chunk goes to output `number`, counted as
// `index` of `count`.
std::vector<std::string> PictureLines(const std::string& path, int index, int count, int number) {
  std::vector<std::string> lines =
      PhotoLines(path, index, count, path.substr(path.find_last_of('\\') + 1));
  lines[3] =
      "Extracted: " + path.substr(0, path.rfind('.')) + "_" + std::to_string(number) + ".wav";
  return lines;
}

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more) {
  lines->insert(lines->end(), more.begin(), more.end());
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StillRunning(const Gui& gui) {
  return WaitForSingleObject(gui.process.hProcess, 0) == WAIT_TIMEOUT;
}

// Starts `command` in `dir` (with `program`, the program it names, or the
// one its first word names when `program` is empty), and finds its window,
// the log and the status bar.
bool StartCommand(const std::string& program, std::string command, const std::string& dir,
                  Gui* gui) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(program.empty() ? nullptr : program.c_str(), command.data(), nullptr, nullptr,
                      FALSE, 0, nullptr, dir.c_str(), &startup, &gui->process)) {
    std::printf("FAIL: cannot start %s (%lu)\n", command.c_str(), GetLastError());
    return false;
  }
  WaitForInputIdle(gui->process.hProcess, 15000);
  WaitFor([&] { return (gui->form = FindWindowA("TForm1", "Tobrisk")) != nullptr; }, 15000);
  if (gui->form == nullptr) {
    std::printf("FAIL: no window of class TForm1 captioned Tobrisk\n");
    TerminateProcess(gui->process.hProcess, 2);
    return false;
  }
  gui->memo = GetDlgItem(gui->form, 201);
  gui->status_bar = GetDlgItem(gui->form, 202);
  gui->remote_buffer =
      VirtualAllocEx(gui->process.hProcess, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  Check(gui->memo != nullptr && gui->status_bar != nullptr, "the log and the status bar exist");
  return true;
}

// Starts the program in `dir` with `arguments` after its name.
bool Start(const std::string& program, const std::string& dir, const std::string& arguments,
           Gui* gui) {
  return StartCommand(program, "\"" + program + "\"" + arguments, dir, gui);
}

// Closes the idle window and expects the program to end with exit code 0.
void CloseAndCheckExit(Gui& gui) {
  PostMessageA(gui.form, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(gui.process.hProcess, 15000) == WAIT_OBJECT_0,
        "closing the idle window ends the program");
  DWORD exit_code = 99;
  GetExitCodeProcess(gui.process.hProcess, &exit_code);
  Check(exit_code == 0, "exit code 0, was " + std::to_string(exit_code));
  if (StillRunning(gui)) TerminateProcess(gui.process.hProcess, 2);
  CloseHandle(gui.process.hThread);
  CloseHandle(gui.process.hProcess);
}

int Verdict() {
  std::printf(failures == 0 ? "gui_driver: all checks passed\n" : "gui_driver: %d failed\n",
              failures);
  return failures == 0 ? 0 : 1;
}

// Asks the script to drag `names` (in the work folder) from its X program
// onto the middle of the log, and waits until the drag is over. The
// script's answer is the drag source's word: "dropped" when the window
// took the drop at X level.
std::string Drop(const Gui& gui, const std::string& drops, const std::vector<std::string>& names) {
  RECT log;
  GetWindowRect(gui.memo, &log);
  std::string request = std::to_string((log.left + log.right) / 2) + " " +
                        std::to_string((log.top + log.bottom) / 2) + "\n";
  for (const std::string& name : names) request += name + "\n";
  const std::string done = drops + "\\done";
  DeleteFileA(done.c_str());
  WriteFile(drops + "\\request.new", request);
  MoveFileA((drops + "\\request.new").c_str(), (drops + "\\request").c_str());
  if (!WaitFor([&] { return Exists(done); }, 60000)) return "<no answer>";
  Sleep(100);
  std::string word = ::tobrisk::test_support::ReadFile(done);
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
  return word;
}

// The command line and drops: the ways in from outside, each run exactly
// as a selection in File > Open.
int RunFromOutside(const std::string& program, const std::string& dir, const std::string& drops,
                   const std::string& hold) {
  const std::string photo = Filler(3000) + MakeWave(8000, 1, 8, 2000) + Filler(3000);
  CreateDirectoryA((dir + "\\sub dir").c_str(), nullptr);
  for (const char* name :
       {"cl.jpg", "sub dir\\cl two.jpg", "d1.jpg", "d2.jpg", "d3.jpg", "d4.jpg", "d5.jpg"}) {
    WriteFile(dir + "\\" + name, photo);
  }
  const std::string big = dir + "\\big.jpg";
  WriteFile(big, Filler(24 << 20) + MakeWave(8000, 1, 8, 2000));

  // A library in three levels, beside a recording and a text file that
  // holds a chunk; the script has put a link to a folder outside into it
  // (Wine shows a Unix link as a folder with a reparse point).
  const std::string lib = dir + "\\my lib";
  for (const char* folder : {"my lib", "my lib\\2019", "my lib\\2019\\trip", "far", "empty"}) {
    CreateDirectoryA((dir + "\\" + folder).c_str(), nullptr);
  }
  for (const char* name : {"my lib\\IMG_10.jpg", "my lib\\img_9.JPG", "my lib\\2019\\beach.jpg",
                           "my lib\\2019\\trip\\sea.jpg", "far\\far.jpg"}) {
    WriteFile(dir + "\\" + name, photo);
  }
  WriteFile(lib + "\\memo.wav", MakeWave(8000, 1, 8, 100));
  WriteFile(lib + "\\notes.txt", "notes " + MakeWave(8000, 1, 8, 100));
  WriteFile(dir + "\\empty\\memo.wav", MakeWave(8000, 1, 8, 100));
  const std::vector<std::string> library{lib + "\\img_9.JPG", lib + "\\IMG_10.jpg",
                                         lib + "\\2019\\beach.jpg", lib + "\\2019\\trip\\sea.jpg"};
  const auto never_extracted = [&] {
    for (const char* name :
         {"my lib\\memo_1.wav", "my lib\\notes_1.wav", "far\\far_1.wav", "empty\\memo_1.wav"}) {
      Check(!Exists(dir + "\\" + name), std::string("not extracted: ") + name);
    }
  };

  if (!drops.empty()) {
    Check(Exists(lib + "\\2019\\far link\\far.jpg"), "the script linked a folder outside");
    // A folder on the command line, by its full path with a blank, as
    // Explorer's Send To and its verbs give it.
    Gui folder_gui;
    if (!Start(program, dir, " \"" + lib + "\"", &folder_gui)) return 1;
    std::vector<std::string> from_folder;
    for (std::size_t i = 0; i < library.size(); ++i) {
      Append(&from_folder, PictureLines(library[i], static_cast<int>(i + 1), 4, 1));
    }
    Check(WaitFor([&] { return WindowText(folder_gui.memo) == Lines(from_folder); }),
          "a folder on the command line runs its pictures:\n" + WindowText(folder_gui.memo));
    CheckEqual(PanelText(folder_gui, 1), "DONE [100%]", "panel 1 after the folder's pictures");
    never_extracted();
    CloseAndCheckExit(folder_gui);
  }

  // Relative paths, taken as given; quoting as the console program's: a
  // pair of double quotes standing alone is dropped.
  Gui gui;
  if (!Start(program, dir, " cl.jpg \"sub dir\\cl two.jpg\" \"\" nothere.jpg", &gui)) return 1;
  std::vector<std::string> expected = PhotoLines("cl.jpg", 1, 3, "cl.jpg");
  for (const auto& line : PhotoLines("sub dir\\cl two.jpg", 2, 3, "cl two.jpg")) {
    expected.push_back(line);
  }
  expected.push_back("FAILED: File nothere.jpg does not exist!");
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "the command line's files run as a selection:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after the command line's files");
  Check(Exists(dir + "\\cl_1.wav") && Exists(dir + "\\sub dir\\cl two_1.wav"),
        "the outputs beside the inputs given relative to the folder");

  if (!hold.empty()) {
    WriteFile(hold + "\\ready", "");
    WaitFor([&] { return Exists(hold + "\\shot"); }, 60000);
  }

  if (!drops.empty()) {
    // Two files dropped: run as a selection of two, in the order dropped.
    CheckEqual(Drop(gui, drops, {"d1.jpg", "d2.jpg"}), "dropped", "the drag of two files");
    for (const char* name : {"d1.jpg", "d2.jpg"}) {
      const int index = name[1] - '0';
      for (const auto& line : PhotoLines(dir + "\\" + name, index, 2, name)) {
        expected.push_back(line);
      }
    }
    Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
          "two dropped files run as a selection:\n" + WindowText(gui.memo));

    // A file and a folder dropped together: one selection, the folder as
    // its pictures (their second outputs, after the command line's run).
    CheckEqual(Drop(gui, drops, {"d4.jpg", "my lib"}), "dropped",
               "the drag of a file and a folder");
    Append(&expected, PhotoLines(dir + "\\d4.jpg", 1, 5, "d4.jpg"));
    for (std::size_t i = 0; i < library.size(); ++i) {
      Append(&expected, PictureLines(library[i], static_cast<int>(i + 2), 5, 2));
    }
    Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
          "a dropped folder runs as its pictures:\n" + WindowText(gui.memo));
    never_extracted();
    // A folder without pictures: its line, and the status bar stays.
    CheckEqual(Drop(gui, drops, {"empty"}), "dropped", "the drag of a folder without pictures");
    expected.push_back("FAILED: Folder " + dir + "\\empty holds no JPEG pictures!");
    Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
          "a folder without pictures gets its line:\n" + WindowText(gui.memo));
    CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after a folder without pictures");
    CheckEqual(Drop(gui, drops, {"d3.jpg"}), "dropped", "the drag of one file");
    for (const auto& line : PhotoLines(dir + "\\d3.jpg", 1, 1, "d3.jpg")) expected.push_back(line);
    Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
          "one file dropped after them:\n" + WindowText(gui.memo));

    // A drop during a run is ignored, and the run ends with its own file.
    // The scan takes well under a second, so the run is held at a
    // progress report by the About box: File > Open and About are chosen
    // by their commands, About posted right after the dialog's OK, so that
    // the first progress report of the run shows it. The dialog proposes
    // the first file of the last drop.
    PostMessageA(gui.form, WM_COMMAND, TOBRISK_ID_O1, 0);
    HWND dialog = WaitForDialog(gui.form);
    Check(dialog != nullptr, "File > Open shows the dialog");
    if (dialog != nullptr) {
      Sleep(300);
      const std::string proposed = WindowText(NameBox(dialog));
      Check(EndsWith(proposed, "d3.jpg"), "the dialog proposes the last drop's file: " + proposed);
      TypeAndAccept(dialog, big);
      PostMessageA(gui.form, WM_COMMAND, TOBRISK_ID_A1, 0);
      WaitFor([&] { return !IsWindow(dialog); }, 15000);
    }
    HWND about = WaitForDialog(gui.form);
    Check(about != nullptr, "About is shown during the run");
    Check(WindowText(gui.memo).find("from big.jpg") == std::string::npos,
          "the run is held by the About box");
    CheckEqual(Drop(gui, drops, {"d5.jpg"}), "dropped", "the drag during the run");
    CheckEqual(Drop(gui, drops, {"my lib"}), "dropped", "the drag of a folder during the run");
    Sleep(500);
    if (about != nullptr) PostMessageA(about, WM_COMMAND, IDOK, 0);
    for (const auto& line : PhotoLines(big, 1, 1, "big.jpg")) expected.push_back(line);
    Check(WaitFor([&] { return WindowText(gui.memo).find("from big.jpg") != std::string::npos; },
                  60000),
          "the big file's run ends");
    Sleep(1000);
    CheckEqual(WindowText(gui.memo), Lines(expected), "the drop during the run was ignored");
    Check(!Exists(dir + "\\d5_1.wav"), "the file dropped during the run was not processed");
    Check(!Exists(lib + "\\img_9_3.wav"), "the folder dropped during the run was not processed");
  }

  CloseAndCheckExit(gui);

  // The words with which COM starts the drop target's server, typed by a
  // user before a picture: files, as every argument is then.
  WriteFile(dir + "\\words.jpg", photo);
  Gui words;
  if (Start(program, dir, " /TobriskDropTarget -Embedding words.jpg", &words)) {
    std::vector<std::string> expected_words = {"FAILED: File /TobriskDropTarget does not exist!",
                                               "FAILED: File -Embedding does not exist!"};
    for (const auto& line : PhotoLines("words.jpg", 3, 3, "words.jpg")) {
      expected_words.push_back(line);
    }
    Check(WaitFor([&] { return WindowText(words.memo) == Lines(expected_words); }),
          "COM's words among files are files:\n" + WindowText(words.memo));
    CloseAndCheckExit(words);
  }
  return Verdict();
}

// Explorer's verb: its command line with the full path of a picture (one
// with a blank in its name) put in for %1, started in another folder, as
// Explorer does.
int RunVerb(std::string command, const std::string& dir) {
  const std::string wave = MakeWave(8000, 1, 8, 2000);
  const std::string picture = dir + "\\verb photo.jpg";
  WriteFile(picture, Filler(3000) + wave + Filler(3000));
  const std::size_t slot = command.find("%1");
  if (slot == std::string::npos) {
    std::printf("FAIL: the verb's command line has no %%1: %s\n", command.c_str());
    ++failures;
    return Verdict();
  }
  command.replace(slot, 2, picture);
  Gui gui;
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  if (!StartCommand("", command, windows, &gui)) return 1;
  const std::string expected = Lines(PhotoLines(picture, 1, 1, "verb photo.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == expected; }),
        "the verb's picture runs in the window:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after the verb's picture");
  const std::string output = dir + "\\verb photo_1.wav";
  Check(Exists(output) && ::tobrisk::test_support::ReadFile(output) == wave,
        "the recovered WAV is the picture's recording");
  CloseAndCheckExit(gui);
  return Verdict();
}

// COM's interfaces have no virtual destructor; the object below lives on
// the stack and is never deleted through one.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A data object as Explorer's: the list of the chosen files (CF_HDROP,
// names in UTF-16) in the order given, and nothing else.
class FileList final : public IDataObject {
 public:
  explicit FileList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // On the driver's stack: counted, never deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    const HRESULT offered = QueryGetData(format);
    if (offered != S_OK) return offered;
    std::wstring names;
    for (const std::string& path : paths_) {
      std::wstring name(path.size(), L'\0');
      name.resize(static_cast<std::size_t>(
          MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), name.data(),
                              static_cast<int>(name.size()))));
      names += name;
      names += L'\0';
    }
    names += L'\0';
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (memory == nullptr) return E_OUTOFMEMORY;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    ++handed_out_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return E_INVALIDARG;
    if (format->cfFormat != CF_HDROP || format->dwAspect != DVASPECT_CONTENT ||
        (format->tymed & TYMED_HGLOBAL) == 0) {
      return DV_E_FORMATETC;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

  int handed_out() const { return handed_out_; }

 private:
  std::vector<std::string> paths_;
  LONG references_ = 1;
  int handed_out_ = 0;
};

struct WindowSearch {
  std::vector<HWND> found;
};

BOOL CALLBACK CollectForm(HWND window, LPARAM param) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "TForm1") {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows passes our pointer as an LPARAM.
    reinterpret_cast<WindowSearch*>(param)->found.push_back(window);
  }
  return TRUE;
}

// Every window of the program, in any process.
std::vector<HWND> Forms() {
  WindowSearch search;
  EnumWindows(&CollectForm, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Takes `form`, a window of a program that this driver did not start, as
// one of its own: its process, log and status bar.
bool Adopt(HWND form, Gui* gui) {
  DWORD id = 0;
  GetWindowThreadProcessId(form, &id);
  gui->process.hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
  gui->process.dwProcessId = id;
  gui->form = form;
  gui->memo = GetDlgItem(form, 201);
  gui->status_bar = GetDlgItem(form, 202);
  if (gui->process.hProcess == nullptr) return false;
  gui->remote_buffer =
      VirtualAllocEx(gui->process.hProcess, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  return gui->memo != nullptr && gui->status_bar != nullptr && gui->remote_buffer != nullptr;
}

// The bytes of the file at `path`; empty when it cannot be read.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What Explorer does for a verb whose DropTarget is the class `clsid`:
// creates its object in a local server, and drags and drops the chosen
// files, given in an order other than their names', onto it.
HRESULT DropOnTarget(const CLSID& clsid, FileList& files, DWORD* entered, DWORD* dropped) {
  IDropTarget* target = nullptr;
  HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget,
                                    reinterpret_cast<void**>(&target));
  if (FAILED(result)) return result;
  const POINTL point = {0, 0};
  *entered = *dropped = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  result = target->DragEnter(&files, MK_LBUTTON, point, entered);
  if (SUCCEEDED(result)) result = target->Drop(&files, 0, point, dropped);
  target->Release();
  return result;
}

// Explorer's verb with a selection of two pictures, through the drop
// target of the class `clsid_text` (a local server, started by COM): one
// window, which runs both in the selection's order. Then the verb once
// more: a window of its own.
int RunDropTarget(const std::string& clsid_text, const std::string& dir) {
  const std::string wave = MakeWave(8000, 1, 8, 2000);
  const std::string first = dir + "\\verb b photo.jpg", second = dir + "\\verb a.jpg";
  const std::string third = dir + "\\verb c.jpg";
  for (const std::string& path : {first, second, third}) {
    WriteFile(path, Filler(3000) + wave + Filler(3000));
  }
  Check(Forms().empty(), "no window of the program before the verb");
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAIL: COM cannot be initialized\n");
    return 1;
  }
  CLSID clsid;
  std::wstring wide(clsid_text.begin(), clsid_text.end());
  if (CLSIDFromString(wide.data(), &clsid) != NOERROR) {
    std::printf("FAIL: not a CLSID: %s\n", clsid_text.c_str());
    return 1;
  }
  FileList chosen({first, second});
  DWORD entered = 0, dropped = 0;
  HRESULT result = DropOnTarget(clsid, chosen, &entered, &dropped);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
  Check(result == S_OK, std::string("the drop target is created and takes the drop: ") + code);
  Check(entered == DROPEFFECT_COPY, "DragEnter answers copy, was " + std::to_string(entered));
  Check(dropped == DROPEFFECT_COPY, "Drop answers copy, was " + std::to_string(dropped));
  Check(chosen.handed_out() == 1,
        "the list of files was read once, was " + std::to_string(chosen.handed_out()));
  const std::vector<HWND> forms = Forms();
  Gui gui;
  if (forms.size() != 1 || !Adopt(forms[0], &gui)) {
    std::printf("FAIL: not exactly one window of the program: %u\n",
                static_cast<unsigned>(forms.size()));
    ++failures;
    CoUninitialize();
    return Verdict();
  }
  std::vector<std::string> expected = PhotoLines(first, 1, 2, "verb b photo.jpg");
  for (const auto& line : PhotoLines(second, 2, 2, "verb a.jpg")) expected.push_back(line);
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "both pictures run in the one window, in the selection's order:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after the verb's pictures");
  for (const std::string& output : {dir + "\\verb b photo_1.wav", dir + "\\verb a_1.wav"}) {
    Check(Contents(output) == wave, "the recovered WAV is the picture's recording: " + output);
  }
  Check(Forms().size() == 1, "still one window");

  // The verb again, while that window is open: COM hands the class to one
  // client only, so a new window runs the new selection.
  FileList again({third});
  result = DropOnTarget(clsid, again, &entered, &dropped);
  Check(result == S_OK && dropped == DROPEFFECT_COPY, "the second verb's drop is taken");
  Gui second_gui;
  HWND second_form = nullptr;
  for (HWND form : Forms()) {
    if (form != gui.form) second_form = form;
  }
  if (second_form != nullptr && Adopt(second_form, &second_gui)) {
    Check(second_gui.process.dwProcessId != gui.process.dwProcessId,
          "the second verb has a process of its own");
    const std::string expected_second = Lines(PhotoLines(third, 1, 1, "verb c.jpg"));
    Check(WaitFor([&] { return WindowText(second_gui.memo) == expected_second; }),
          "the second verb's picture runs in its own window:\n" + WindowText(second_gui.memo));
    CloseAndCheckExit(second_gui);
  } else {
    Check(false, "the second verb opens a second window");
  }
  CheckEqual(WindowText(gui.memo), Lines(expected), "the first window's log is as it was");
  CloseAndCheckExit(gui);
  CoUninitialize();
  return Verdict();
}

int Run(const std::string& program, const std::string& dir, const std::string& hold) {
  const std::string photo = Filler(3000) + MakeWave(8000, 1, 8, 2000) + Filler(3000);
  const std::string one = dir + "\\one.jpg", a = dir + "\\a.jpg", b = dir + "\\b.jpg";
  const std::string typed = dir + "\\typed.jpg";
  const std::string big = dir + "\\big.jpg";
  for (const std::string& path : {one, a, b}) WriteFile(path, photo);
  // Long enough that a run spans many round trips of this driver.
  WriteFile(big, Filler(24 << 20) + MakeWave(8000, 1, 8, 2000));

  Gui gui;
  if (!Start(program, dir, "", &gui)) return 1;

  RECT client;
  GetClientRect(gui.form, &client);
  Check(client.right == 573 && client.bottom == 244, "client area 573 by 244, is " +
                                                         std::to_string(client.right) + " by " +
                                                         std::to_string(client.bottom));
  const LONG style = GetWindowLongA(gui.form, GWL_STYLE);
  Check((style & WS_SYSMENU) && !(style & WS_MINIMIZEBOX) && !(style & WS_MAXIMIZEBOX) &&
            !(style & WS_THICKFRAME),
        "fixed single border with system menu and close box only");
  RECT frame;
  GetWindowRect(gui.form, &frame);
  const int left_gap = frame.left, right_gap = GetSystemMetrics(SM_CXSCREEN) - frame.right;
  const int top_gap = frame.top, bottom_gap = GetSystemMetrics(SM_CYSCREEN) - frame.bottom;
  Check(std::abs(left_gap - right_gap) <= 1 && std::abs(top_gap - bottom_gap) <= 1,
        "centred on the screen");
  int panel_ends[2] = {};
  SendMessageA(gui.status_bar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(gui.remote_buffer));
  ReadProcessMemory(gui.process.hProcess, gui.remote_buffer, panel_ends, sizeof panel_ends,
                    nullptr);
  Check(panel_ends[0] == 50 && panel_ends[1] == -1,
        "panel 0 is 50 wide, panel 1 takes the rest: ends " + std::to_string(panel_ends[0]) + ", " +
            std::to_string(panel_ends[1]));
  RECT bar;
  GetWindowRect(gui.status_bar, &bar);
  Check(bar.bottom - bar.top == 19, "the status bar is 19 high");
  RECT log;
  GetWindowRect(gui.memo, &log);
  Check(log.right - log.left == 573 && log.bottom - log.top == 225 && log.bottom == bar.top,
        "the log fills the client area above the status bar");
  const LONG log_style = GetWindowLongA(gui.memo, GWL_STYLE);
  Check((log_style & ES_READONLY) && (log_style & ES_MULTILINE) && (log_style & WS_VSCROLL) &&
            (log_style & WS_HSCROLL) && (log_style & ES_AUTOHSCROLL),
        "the log is read only, multi-line, with both scroll bars and no wrapping");
  CheckEqual(WindowText(gui.memo), "", "the log is empty at start");
  CheckEqual(PanelText(gui, 0), "\tv1.0", "panel 0 at start (centred by the tab)");
  CheckEqual(PanelText(gui, 1), "Ready.", "panel 1 at start");

  // One file, by its full path.
  Check(OpenFiles(gui, {one}), "the open dialog takes one file");
  const std::string after_one = Lines(PhotoLines(one, 1, 1, "one.jpg"));
  Check(WaitFor([&] { return WindowText(gui.memo) == after_one; }),
        "one file's lines in the log:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after one file");
  CheckEqual(PanelText(gui, 0), "\tv1.0", "panel 0 never changes");

  // Several files, typed in the folder of the last selection: the dialog
  // proposes the first file of that selection.
  std::string proposed;
  Check(OpenFiles(gui, {"\"a.jpg\" \"typed.jpg\" \"b.jpg\""}, &proposed),
        "the open dialog takes several files");
  Check(EndsWith(proposed, "one.jpg"), "the dialog proposes the last first file: " + proposed);
  std::vector<std::string> expected = PhotoLines(one, 1, 1, "one.jpg");
  for (const auto& line : PhotoLines(a, 1, 3, "a.jpg")) expected.push_back(line);
  expected.push_back("FAILED: File " + typed + " does not exist!");
  for (const auto& line : PhotoLines(b, 3, 3, "b.jpg")) expected.push_back(line);
  Check(WaitFor([&] { return WindowText(gui.memo) == Lines(expected); }),
        "three files' lines below the first run's:\n" + WindowText(gui.memo));
  CheckEqual(PanelText(gui, 1), "DONE [100%]", "panel 1 after three files");

  if (!hold.empty()) {
    WriteFile(hold + "\\ready", "");
    WaitFor([&] { return Exists(hold + "\\shot"); }, 60000);
  }

  // About: Alt+A, an information box with the credit.
  ChooseMenu(gui, 'A');
  HWND about = WaitForDialog(gui.form);
  Check(about != nullptr, "Alt+A shows the About box");
  if (about != nullptr) {
    CheckEqual(WindowText(about), "Tobrisk", "the About box's caption");
    const std::string text = WindowText(GetDlgItem(about, 0xFFFF));
    Check(text.find("Tobrisk GUI v1.0") != std::string::npos &&
              text.find("2023 by ") != std::string::npos,
          "About names the program, its version and the credit: " + text);
    Check(!IsWindowEnabled(gui.form), "the window is disabled while the box is shown");
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !IsWindow(about); }), "OK closes the About box");
  }

  // Close requests during a run are refused; after it the window closes.
  Check(OpenFiles(gui, {big}), "the open dialog takes the big file");
  // Early in the run, so that the close requests below meet a progress
  // report of the same file.
  std::string progress;
  Check(WaitFor([&] { return StartsWith(progress = PanelText(gui, 1), "Working ["); }),
        "progress shown during the run");
  Check(std::atoi(progress.c_str() + 9) < 50, "the run is long enough to test: " + progress);
  PostMessageA(gui.form, WM_CLOSE, 0, 0);
  PostMessageA(gui.form, WM_SYSCOMMAND, SC_CLOSE, 0);
  DWORD_PTR agrees = 1;
  SendMessageTimeoutA(gui.form, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &agrees);
  Check(agrees == 0, "the end of the session is declined during a run");
  // Answered at a progress report, after the close requests posted above
  // were handled there.
  Check(WindowText(gui.memo).find("from big.jpg") == std::string::npos,
        "the run was still going when the close requests were handled");
  // About during the run: shown at the next progress report, while the
  // scan waits; the scan resumes after OK.
  ChooseMenu(gui, 'A');
  HWND about_in_run = WaitForDialog(gui.form);
  Check(about_in_run != nullptr, "Alt+A during the run shows the About box");
  if (about_in_run != nullptr) {
    const std::string held = PanelText(gui, 1);
    Sleep(300);
    CheckEqual(PanelText(gui, 1), held, "the scan waits while the About box is shown");
    Check(WindowText(gui.memo).find("from big.jpg") == std::string::npos,
          "the About box came during the run");
    PostMessageA(about_in_run, WM_COMMAND, IDOK, 0);
  }
  Check(WaitFor([&] { return WindowText(gui.memo).find("from big.jpg") != std::string::npos; },
                60000),
        "the big file's run ends");
  Check(IsWindow(gui.form) && StillRunning(gui), "close requests during the run were refused");
  if (!StillRunning(gui)) {
    std::printf("gui_driver: the program ended during the run\n");
    return 1;
  }

  // A failure on the second of three files: it is cut inside its chunk, so
  // reading it fails. A folder takes its first output name, which is
  // passed over.
  const std::string fa = dir + "\\fa.jpg", fb = dir + "\\fb.jpg", fc = dir + "\\fc.jpg";
  const std::string cut = Filler(3000) + MakeWave(8000, 1, 8, 2000).substr(0, 1500);
  WriteFile(fa, photo);
  WriteFile(fb, cut);
  WriteFile(fc, photo);
  CreateDirectoryA((dir + "\\fb_1.wav").c_str(), nullptr);
  const std::string before_failure = WindowText(gui.memo);
  Check(OpenFiles(gui, {"\"fa.jpg\" \"fb.jpg\" \"fc.jpg\""}), "the dialog takes the three files");
  HWND failure = WaitForDialog(gui.form);
  Check(failure != nullptr, "the failure box is shown");
  if (failure != nullptr) {
    CheckEqual(WindowText(failure), "Tobrisk", "the failure box's caption");
    CheckEqual(WindowText(GetDlgItem(failure, 0xFFFF)), "Stream read error.",
               "the failure box's text with its added full stop");
    PostMessageA(failure, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !IsWindow(failure); }), "OK closes the failure box");
  }
  std::vector<std::string> failed_run = PhotoLines(fa, 1, 3, "fa.jpg");
  failed_run.push_back("-- PROCESSING: 2 of 3 : " + fb);
  CheckEqual(WindowText(gui.memo), before_failure + Lines(failed_run),
             "the log keeps the lines up to the failed file's processing line");
  Check(!Exists(dir + "\\fc_1.wav"), "the third file was not processed");
  Check(::tobrisk::test_support::ReadFile(dir + "\\fb_2.wav") == cut.substr(3000),
        "the cut file's output holds every byte of its chunk");
  // More lines than the log shows: it has followed them downwards.
  const auto first_visible = SendMessageA(gui.memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  Check(first_visible > 10, "the log scrolled down as lines came (first visible line " +
                                std::to_string(first_visible) + ")");

  DWORD_PTR agrees_now = 0;
  SendMessageTimeoutA(gui.form, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs,
                      &agrees_now);
  Check(agrees_now == 1, "the end of the session is agreed to when idle");
  CloseAndCheckExit(gui);
  return Verdict();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--verb") return RunVerb(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--drop-target") {
    return RunDropTarget(argv[2], argv[3]);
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
  return outside ? RunFromOutside(argv[1], argv[2], drops, hold) : Run(argv[1], argv[2], hold);
}
