// The built tobrisk-gui as a process, worked by the window driver that is
// preloaded into it (window_driver_preload.cc) on the offscreen platform.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk::test_support {
namespace {

struct Ended {
  int exit_code = -1;   // -1 when the process did not exit by itself
  int term_signal = 0;  // the signal that ended it, if one did
};

// How the window is started, besides its arguments.
struct Start {
  // Descriptors among 0, 1 and 2 that are closed; otherwise 0 and 1 are
  // /dev/null and 2 is the test's own.
  std::vector<int> closed;
  // Whether XDG_RUNTIME_DIR is set (to a folder of the test's).
  bool runtime_dir = true;
  // The X display (":N") to show the window on, with Qt's X platform;
  // empty for the offscreen platform.
  std::string display;
  // The number of summary lines the driver waits for in a command line's
  // run.
  int summaries = 1;
  // Whether the driver notes what descriptors 0, 1 and 2 are.
  bool note_descriptors = false;
  // Whether the driver waits for the end of the whole run (the boxes of
  // the run answered) and then notes its figures and the log.
  bool whole_run = false;
};

// Appends `option` to the sanitizer options in variable `name`.
void AddSanitizerOption(const char* name, const std::string& option) {
  const char* now = getenv(name);
  const std::string options = now == nullptr || *now == '\0' ? option : now + (":" + option);
  setenv(name, options.c_str(), 1);
}

// In a sanitized build, the libraries of Qt's X platform trip checks of
// the sanitizers that are theirs, not the program's: libxkbcommon-x11
// hands strndup a name that is not ended by a zero (the strict string
// checks read all of it), and libdbus keeps one block to the end. Those
// two are let through; everything else is still checked.
void AllowXLibrariesUnderSanitizers(const TempDir& dir) {
  const std::string address = dir / "asan-suppressions.txt";
  const std::string leaks = dir / "lsan-suppressions.txt";
  WriteFile(address, "interceptor_via_lib:libxkbcommon-x11.so\n");
  WriteFile(leaks, "leak:libdbus-1.so\n");
  AddSanitizerOption("ASAN_OPTIONS", "suppressions=" + address);
  AddSanitizerOption("LSAN_OPTIONS", "suppressions=" + leaks);
}

// Runs tobrisk-gui in `dir` with `arguments`, choosing `choose` in the
// open dialog (nothing when it is empty: the driver then waits for the
// command line's run), with SIGXFSZ at its default action and files
// limited to `file_size_limit` bytes, the way a shell starts it after
// `ulimit -f`.
Ended RunWindow(const TempDir& dir, const std::string& choose, rlim_t file_size_limit,
                const std::vector<std::string>& arguments = {}, const Start& start = {}) {
  const std::string notes = dir / "notes.txt";
  const std::string config = dir / "config";
  const std::string runtime = dir / "runtime";
  mkdir(runtime.c_str(), 0700);
  std::vector<char*> argv{const_cast<char*>(TOBRISK_GUI_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return Ended{};
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    for (int fd : start.closed) close(fd);
    if (start.display.empty()) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      setenv("DISPLAY", start.display.c_str(), 1);
      AllowXLibrariesUnderSanitizers(dir);
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (start.runtime_dir) {
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    setenv("TOBRISK_DRIVER_SUMMARIES", std::to_string(start.summaries).c_str(), 1);
    if (start.note_descriptors) setenv("TOBRISK_DRIVER_DESCRIPTORS", "1", 1);
    if (start.whole_run) {
      setenv("TOBRISK_DRIVER_CLOSE_AFTER_RUN", "1", 1);
      setenv("TOBRISK_DRIVER_NOTE_LOG", "1", 1);
    }
    setenv("LD_PRELOAD", TOBRISK_WINDOW_DRIVER, 1);
    setenv("TOBRISK_DRIVER_DIR", dir.path().c_str(), 1);
    if (!choose.empty()) setenv("TOBRISK_DRIVER_CHOOSE", choose.c_str(), 1);
    setenv("TOBRISK_DRIVER_NOTES", notes.c_str(), 1);
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    const rlimit limit{file_size_limit, file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    alarm(60);  // a window that never ends fails the test
    execv(TOBRISK_GUI_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Ended ended;
  if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.term_signal = WTERMSIG(status);
  return ended;
}

// A file-size limit is a full disk for the window as for the console: the
// run ends in the failure box, the partial output stays, and the window
// goes on until the user closes it.
TEST(TobriskGuiProcess, FileSizeLimitGivesTheFailureBoxInsteadOfKillingTheWindow) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir / "big.jpg", Filler(100) + wave);
  WriteFile(dir / "later.jpg", MakeWave(8000, 1, 8, 10));
  const Ended ended = RunWindow(dir, "\"big.jpg\" \"later.jpg\"", 100000);
  EXPECT_EQ(ended.term_signal, 0) << "killed by signal " << ended.term_signal;
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "Stream write error.\n");
  EXPECT_EQ(ReadFile(dir / "big_1.wav"), wave.substr(0, 100000));
  EXPECT_FALSE(Exists(dir / "later_1.wav"));
}

// The same run without a limit, so that the case above cannot pass through
// a driver that does nothing.
TEST(TobriskGuiProcess, WithoutALimitTheRunEndsNormally) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 200000);
  WriteFile(dir / "big.jpg", Filler(100) + wave);
  const Ended ended = RunWindow(dir, "big.jpg", RLIM_INFINITY);
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_FALSE(Exists(dir / "notes.txt"));
  EXPECT_EQ(ReadFile(dir / "big_1.wav"), wave);
}

// A path of the command line reaches the core byte for byte, as the
// console program's do, even where its bytes are not valid in the locale's
// encoding (0xE9, Latin-1's e acute, on a UTF-8 system). The log shows
// text, so the proof is the file left behind and a summary line that is
// not the missing input's.
TEST(TobriskGuiProcess, CommandLinePathsReachTheCoreByteForByte) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "caf\xe9.jpg", Filler(100) + wave + Filler(100));
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"caf\xe9.jpg"});
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = ReadFile(dir / "notes.txt");
  EXPECT_NE(notes.find("\nSUCCESS: Wav files extracted: 1 from "), std::string::npos) << notes;
  EXPECT_EQ(notes.find("does not exist"), std::string::npos) << notes;
  EXPECT_EQ(notes.rfind("-- PROCESSING: 1 of 1 : caf", 0), 0u) << notes;
  EXPECT_EQ(ReadFile(dir / "caf\xe9_1.wav"), wave);
}

// The window saves an RF64 recording as the console does: whole, from its
// tag to 8 + its 64-bit RIFF size, with the format line of its fmt chunk.
TEST(TobriskGuiProcess, Rf64RecordingIsSavedWhole) {
  TempDir dir;
  Rf64Layout layout;
  layout.tag = "BW64";
  layout.sample_rate = 48000;
  layout.channels = 2;
  layout.bits_per_sample = 24;
  layout.data_size = 3000;
  const std::string recording = MakeRf64(layout);
  WriteFile(dir / "field.jpg", Filler(100) + recording);
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"field.jpg"});
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = ReadFile(dir / "notes.txt");
  EXPECT_NE(notes.find("\nSignature found.\nSampleRate:48000Hz , Channels:2 , BitsPerSample:24\n"
                       "Extracted: field_1.wav\nSUCCESS: Wav files extracted: 1 from field.jpg\n"),
            std::string::npos)
      << notes;
  EXPECT_EQ(ReadFile(dir / "field_1.wav"), recording);
}

// A file's bytes, or "(none)" where there is none, so that one case of a
// table that leaves no file does not end the others.
std::string BytesOrNone(const std::string& path) {
  return Exists(path) ? ReadFile(path) : "(none)";
}

// The log lines of input `number` of `count`, `file`, with one chunk.
std::string OneChunkLines(const std::string& file, int number, int count) {
  const std::string base = file.substr(0, file.rfind('.'));
  return "-- PROCESSING: " + std::to_string(number) + " of " + std::to_string(count) + " : " +
         file + "\nSignature found.\n" + "SampleRate:8000Hz , Channels:1 , BitsPerSample:8\n" +
         "Extracted: " + base + "_1.wav\nSUCCESS: Wav files extracted: 1 from " + file + "\n";
}

// Every argument is a path, also one that looks like an option of Qt's:
// "-platform" would make Qt load a platform named after the next
// argument, and "-reverse", or "-style" with the path after it, would be
// taken out of the run without a word. The files run in their order.
TEST(TobriskGuiProcess, ArgumentsThatLookLikeQtsOptionsAreFiles) {
  const std::vector<std::vector<std::string>> runs = {
      {"-platform", "-reverse"},
      {"-reverse", "-style", "b.jpg", "c.jpg"},
  };
  for (const std::vector<std::string>& files : runs) {
    TempDir dir;
    const std::string wave = MakeWave(8000, 1, 8, 100);
    for (const std::string& file : files) WriteFile(dir / file, Filler(100) + wave);
    const int count = static_cast<int>(files.size());
    Start start;
    start.summaries = count;
    const Ended ended = RunWindow(dir, "", RLIM_INFINITY, files, start);
    EXPECT_EQ(ended.term_signal, 0) << files.front();
    EXPECT_EQ(ended.exit_code, 0) << files.front();
    std::string expected;
    for (int i = 0; i < count; ++i) {
      const std::string& file = files[static_cast<std::size_t>(i)];
      const std::string base = file.substr(0, file.rfind('.'));
      expected += OneChunkLines(file, i + 1, count);
      EXPECT_EQ(BytesOrNone(dir / (base + "_1.wav")), wave) << file;
    }
    EXPECT_EQ(BytesOrNone(dir / "notes.txt"),
              expected + "\n");  // the log, then the note's line end
  }
}

// Started with standard descriptors closed and no XDG_RUNTIME_DIR (about
// which Qt warns on its standard error), the window holds /dev/null on
// each closed one, and its run ends as with them open.
TEST(TobriskGuiProcess, ClosedStandardDescriptorsGetDevNull) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    TempDir dir;
    const std::string wave = MakeWave(8000, 1, 8, 100);
    WriteFile(dir / "a.jpg", Filler(100) + wave);
    Start start;
    start.closed = closed;
    start.runtime_dir = false;
    start.note_descriptors = true;
    const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"a.jpg"}, start);
    const std::string name =
        "closed " + std::to_string(closed.front()) + "..." + std::to_string(closed.back());
    EXPECT_EQ(ended.term_signal, 0) << name;
    EXPECT_EQ(ended.exit_code, 0) << name;
    const std::string notes = BytesOrNone(dir / "notes.txt");
    for (int fd : closed) {
      EXPECT_NE(notes.find(std::to_string(fd) + " /dev/null\n"), std::string::npos) << name << ":\n"
                                                                                    << notes;
    }
    EXPECT_NE(notes.find("\nSUCCESS: Wav files extracted: 1 from a.jpg"), std::string::npos)
        << name << ":\n"
        << notes;
    EXPECT_EQ(BytesOrNone(dir / "a_1.wav"), wave) << name;
  }
}

// Xvfb on a display number it chooses itself, for as long as the object
// lives.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      dup2(ready[1], 9);
      execlp("Xvfb", "Xvfb", "-displayfd", "9", "-nolisten", "tcp", "-screen", "0", "640x480x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when Xvfb did not start.
  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// On a real X display the connection to the X server would take a closed
// descriptor 2, and Qt's warning about the missing XDG_RUNTIME_DIR would
// be written into it: the server then waits for the rest of a request
// that never comes, and the window never shows.
TEST(TobriskGuiProcess, ClosedStandardErrorOnAnXDisplay) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb (Debian's xvfb) did not start";
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  WriteFile(dir / "a.jpg", Filler(100) + wave);
  Start start;
  start.closed = {2};
  start.runtime_dir = false;
  start.display = display.name();
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"a.jpg"}, start);
  EXPECT_EQ(ended.term_signal, 0) << "killed by signal " << ended.term_signal;
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = BytesOrNone(dir / "notes.txt");
  EXPECT_NE(notes.find("\nSUCCESS: Wav files extracted: 1 from a.jpg"), std::string::npos) << notes;
  EXPECT_EQ(BytesOrNone(dir / "a_1.wav"), wave);
}

// A folder on the command line, as a file manager passes it: the window
// runs the pictures of its tree (here one, a level down; the driver ends
// the window at the first summary line) and nothing else.
TEST(TobriskGuiProcess, FolderOnTheCommandLineRunsItsPictures) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  mkdir((dir / "2019").c_str(), 0755);
  mkdir((dir / "2019/trip").c_str(), 0755);
  WriteFile(dir / "2019/trip/sea.jpg", Filler(100) + wave + Filler(100));
  WriteFile(dir / "2019/memo.wav", wave);
  const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"2019"});
  EXPECT_EQ(ended.term_signal, 0);
  EXPECT_EQ(ended.exit_code, 0);
  const std::string notes = ReadFile(dir / "notes.txt");
  EXPECT_EQ(notes.rfind("-- PROCESSING: 1 of 1 : 2019/trip/sea.jpg\n", 0), 0u) << notes;
  EXPECT_EQ(ReadFile(dir / "2019/trip/sea_1.wav"), wave);
  EXPECT_FALSE(Exists(dir / "2019/memo_1.wav"));
}

// What the driver notes of a whole run: the boxes' texts, then the log,
// without the figures line.
std::string BoxesAndLog(const std::string& notes) {
  const std::size_t figures = notes.find("lines=");
  if (figures == std::string::npos) return notes;
  const std::size_t after = notes.find('\n', figures);
  return notes.substr(0, figures) + notes.substr(after + 1);
}

// A library with a picture cut inside its recording, one whose data holds
// "RIFF" by chance with a size past its end, and one whose first output
// name holds a file of the user's, given as a folder on the command line:
// everything else is saved, each failed picture has its line, one box at
// the end counts them; a second run over the folder saves nothing again.
TEST(TobriskGuiProcess, LibraryGoesThroughDamagedPicturesAndIsNotSavedTwice) {
  TempDir dir;
  const std::string wave = MakeWave(8000, 1, 8, 100);
  mkdir((dir / "lib").c_str(), 0755);
  WriteFile(dir / "lib/a.jpg", Filler(300) + wave + Filler(300));
  const std::string cut = MakeChunk(90000, Filler(700));
  WriteFile(dir / "lib/b.jpg", Filler(300) + cut);
  const std::string chance = "RIFF" + Le32(0x9be1047f) + Filler(800, 'q');
  WriteFile(dir / "lib/c.jpeg", Filler(2000) + chance);
  WriteFile(dir / "lib/d.jpe", Filler(300) + wave);
  WriteFile(dir / "lib/e.JFIF", Filler(300) + wave);
  WriteFile(dir / "lib/f.jpg", wave + Filler(300));
  WriteFile(dir / "lib/f_1.wav", "mine");
  const auto found = [](const char* picture, int number, const std::string& last) {
    return "-- PROCESSING: " + std::to_string(number) + " of 6 : lib/" + picture +
           "\nSignature found.\nSampleRate:8000Hz , Channels:1 , BitsPerSample:8\n" + last +
           "\nSUCCESS: Wav files extracted: 1 from " + picture + "\n";
  };
  const std::string failed =
      "-- PROCESSING: 2 of 6 : lib/b.jpg\nFAILED: Stream read error: lib/b.jpg ends inside a "
      "recording; the part it holds is saved in lib/b_1.wav.\n"
      "-- PROCESSING: 3 of 6 : lib/c.jpeg\nFAILED: Stream read error: lib/c.jpeg ends inside a "
      "recording; the part it holds is saved in lib/c_1.wav.\n";
  const std::string box = "2 pictures could not be read to their end; the log names them.\n";
  // The driver's notes of a run over the folder: its boxes and its log.
  const auto run_over_library = [&] {
    unlink((dir / "notes.txt").c_str());
    Start start;
    start.whole_run = true;
    const Ended ended = RunWindow(dir, "", RLIM_INFINITY, {"lib"}, start);
    EXPECT_EQ(ended.term_signal, 0);
    EXPECT_EQ(ended.exit_code, 0);
    return BoxesAndLog(BytesOrNone(dir / "notes.txt"));
  };
  // What they must be when each recording's last line begins with `last`.
  const auto notes_of_run = [&](const std::string& last) {
    return box + found("a.jpg", 1, last + ": lib/a_1.wav") + failed +
           found("d.jpe", 4, last + ": lib/d_1.wav") + found("e.JFIF", 5, last + ": lib/e_1.wav") +
           found("f.jpg", 6, last + ": lib/f_2.wav") + "\n";
  };

  EXPECT_EQ(run_over_library(), notes_of_run("Extracted"));
  auto library = FolderContents(dir / "lib");
  EXPECT_EQ(library["b_1.wav"], cut);
  EXPECT_EQ(library["c_1.wav"], chance);
  for (const char* saved : {"a_1.wav", "d_1.wav", "e_1.wav", "f_2.wav"}) {
    EXPECT_EQ(library[saved], wave) << saved;
  }
  EXPECT_EQ(library["f_1.wav"], "mine");
  EXPECT_EQ(library.size(), 13u);

  EXPECT_EQ(run_over_library(), notes_of_run("Already saved"));
  EXPECT_EQ(FolderContents(dir / "lib"), library);
}

// A full disk is the outputs' failure, not the picture's: it ends a run
// from outside at once in its box, and the pictures after it wait.
TEST(TobriskGuiProcess, FullDiskEndsAFolderRunAtOnce) {
  TempDir dir;
  const std::string big = MakeWave(8000, 1, 8, 200000);
  mkdir((dir / "lib").c_str(), 0755);
  WriteFile(dir / "lib/a.jpg", Filler(100) + big);
  WriteFile(dir / "lib/b.jpg", Filler(100) + MakeWave(8000, 1, 8, 10));
  Start start;
  start.whole_run = true;
  const Ended ended = RunWindow(dir, "", 100000, {"lib"}, start);
  EXPECT_EQ(ended.term_signal, 0) << "killed by signal " << ended.term_signal;
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(BoxesAndLog(BytesOrNone(dir / "notes.txt")),
            "Stream write error.\n-- PROCESSING: 1 of 2 : lib/a.jpg\n\n");
  EXPECT_EQ(ReadFile(dir / "lib/a_1.wav"), big.substr(0, 100000));
  EXPECT_FALSE(Exists(dir / "lib/b_1.wav"));
}

}  // namespace
}  // namespace tobrisk::test_support
