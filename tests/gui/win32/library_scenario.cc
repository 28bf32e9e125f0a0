#include "tests/gui/win32/library_scenario.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "tests/gui/win32/gui_checks.h"
#include "tests/gui/win32/pictures.h"
#include "tests/gui/win32/user_input.h"
#include "tests/gui/win32/window_probe.h"
#include "tests/support/files.h"

namespace tobrisk::gui_driver {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::FolderContents;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::WriteFile;

// A folder's files by name, with their bytes.
using Contents = std::map<std::string, std::string>;

constexpr int kPictures = 8;

struct DamagedLibrary {
  std::string folder;  // <dir>\my photos
  Contents after_run;  // every file in it once a run has gone through
};

// The library, in the order that a run takes it: a.jpg; b.jpg, cut inside
// its recording; c.jpg, whose data holds "RIFF" by chance with a size far
// past its end; d.jpe and e.JFIF, types that a folder stands for too;
// f.jpg, which another program holds open (HeldForWriting); g.jpg, whose
// first output name holds a recording of the same length with one byte
// changed; h.jpg.
DamagedLibrary MakeDamagedLibrary(const std::string& dir) {
  DamagedLibrary library{dir + "\\my photos", {}};
  CreateDirectoryA(library.folder.c_str(), nullptr);
  const std::string cut = Recording().substr(0, 1500);
  const std::string chance = "RIFF" + Le32(0x7f3a91c4) + Filler(300, 'q');
  std::string other = Recording();
  other[1000] ^= 1;
  Contents& files = library.after_run;
  for (const char* name : {"a.jpg", "d.jpe", "e.JFIF", "f.jpg", "g.jpg", "h.jpg"}) {
    files[name] = Photo();
  }
  files["b.jpg"] = Filler(3000) + cut;
  files["c.jpg"] = Filler(3000) + chance;
  files["g_1.wav"] = other;
  for (const auto& [name, bytes] : files) WriteFile(library.folder + "\\" + name, bytes);
  for (const char* saved : {"a_1.wav", "d_1.wav", "e_1.wav", "g_2.wav", "h_1.wav"}) {
    files[saved] = Recording();
  }
  files["b_1.wav"] = cut;
  files["c_1.wav"] = chance;
  return library;
}

// The picture at `path` held open for writing, as by a program still
// copying it: the window lets others only read a picture it opens, so its
// open is refused.
class HeldForWriting {
 public:
  explicit HeldForWriting(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldForWriting() {
    if (ok()) CloseHandle(handle_);
  }
  HeldForWriting(const HeldForWriting&) = delete;
  HeldForWriting& operator=(const HeldForWriting&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// What the system says of an error code, as a failure's message quotes it:
// without the line end and the full stop.
std::string SystemText(DWORD code) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string said = text;
  while (!said.empty() && (static_cast<unsigned char>(said.back()) <= ' ' || said.back() == '.')) {
    said.pop_back();
  }
  return said;
}

// The log of a run over the library at `folder`: its first, or one `again`
// after it, which finds every recording where the first saved it. The
// pictures that fail say the same each time: the chunk in hand of a cut
// one is the name that holds it.
std::vector<std::string> LibraryLog(const std::string& folder, bool again) {
  const auto in = [&](const char* name) { return folder + "\\" + name; };
  const auto processing = [&](const char* name, int index) {
    return "-- PROCESSING: " + std::to_string(index) + " of " + std::to_string(kPictures) + " : " +
           in(name);
  };
  const auto good = [&](const char* name, int index, int number) {
    return again ? SavedPictureLines(in(name), index, kPictures, number)
                 : PictureLines(in(name), index, kPictures, number);
  };
  const auto ended = [&](const char* name, int index, const char* output) {
    const std::string failed = "FAILED: Stream read error: " + in(name) +
                               " ends inside a recording; the part it holds is saved in " +
                               in(output) + ".";
    return std::vector<std::string>{processing(name, index), failed};
  };
  std::vector<std::string> log = good("a.jpg", 1, 1);
  Append(&log, ended("b.jpg", 2, "b_1.wav"));
  Append(&log, ended("c.jpg", 3, "c_1.wav"));
  Append(&log, good("d.jpe", 4, 1));
  Append(&log, good("e.JFIF", 5, 1));
  const std::string refused = "FAILED: Cannot open file \"" + in("f.jpg") + "\". " +
                              SystemText(ERROR_SHARING_VIOLATION) + ". Nothing was saved from it.";
  Append(&log, {processing("f.jpg", 6), refused});
  Append(&log, good("g.jpg", 7, 2));
  Append(&log, good("h.jpg", 8, 1));
  return log;
}

// The names and sizes of `files`, for a failed check.
std::string Listed(const Contents& files) {
  std::string listed;
  for (const auto& [name, bytes] : files) {
    listed += "\n  " + name + " (" + std::to_string(bytes.size()) + " bytes)";
  }
  return listed;
}

// A window with the library's `folder` on its command line, in `dir`. Its
// one failure box comes at the end of the run, when the log reads `log`
// already (the run went past each picture that failed), and counts the
// three that failed; the status bar ends as after any run. False when the
// program cannot be started.
bool CheckRunOverLibrary(const std::string& program, const std::string& dir,
                         const std::string& folder, const std::vector<std::string>& log,
                         const std::string& which) {
  Gui gui;
  if (!Start(program, dir, " \"" + folder + "\"", &gui)) return false;
  HWND failure = WaitForDialog(gui.form);
  Check(failure != nullptr, which + ": the failure box is shown");
  if (failure != nullptr) {
    CheckEqual(WindowText(gui.memo), Lines(log),
               which + ": the log holds every picture's lines when the box is shown");
    CheckEqual(WindowText(failure), "Tobrisk", which + ": the failure box's caption");
    CheckEqual(WindowText(GetDlgItem(failure, 0xFFFF)),
               "3 pictures could not be read to their end; the log names them.",
               which + ": the failure box counts the pictures that failed");
    PostMessageA(failure, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !IsWindow(failure); }), which + ": OK closes the failure box");
    Check(WaitForDialog(gui.form, 1000) == nullptr, which + ": one failure box in the run");
  }
  CheckEqual(WindowText(gui.memo), Lines(log), which + ": the log after the box");
  CheckEqual(PanelText(gui, 1), "DONE [100%]", which + ": panel 1 after the library");
  CloseAndCheckExit(gui);
  return true;
}

}  // namespace

bool CheckLibraryGoesThrough(const std::string& program, const std::string& dir) {
  const DamagedLibrary library = MakeDamagedLibrary(dir);
  HeldForWriting held(library.folder + "\\f.jpg");
  Check(held.ok(), "another program holds a picture of the library open");

  if (!CheckRunOverLibrary(program, dir, library.folder, LibraryLog(library.folder, false),
                           "the library's run")) {
    return false;
  }
  const Contents after_first = FolderContents(library.folder);
  Check(after_first == library.after_run,
        "each good picture's recording saved, g.jpg's under the next name, the failed pictures' "
        "chunks up to their end; nothing else:" +
            Listed(after_first));

  if (!CheckRunOverLibrary(program, dir, library.folder, LibraryLog(library.folder, true),
                           "the library's second run")) {
    return false;
  }
  const Contents after_second = FolderContents(library.folder);
  Check(
      after_second == library.after_run,
      "the second run over the library saved nothing and changed nothing:" + Listed(after_second));
  return true;
}

}  // namespace tobrisk::gui_driver
