#include "gui/unit1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/forwarding_file_system.h"
#include "gui/busy.h"
#include "gui/folder_listing.h"
#include "tests/gui/fake_form_view.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Box;
using ::tobrisk::test_support::FakeFormView;
using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::Le32;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WriteFile;
using Lines = std::vector<std::string>;

constexpr char kFormatLine[] = "SampleRate:8000Hz , Channels:1 , BitsPerSample:8";

class Form1Test : public ::testing::Test {
 protected:
  Form1Test() { view_.form = &form_; }

  // A picture-like input with one embedded wave chunk, long enough for
  // progress reports.
  std::string Photo(const std::string& name) {
    std::string path = dir_ / name;
    WriteFile(path, Filler(600) + MakeWave(8000, 1, 8, 100) + Filler(600));
    return path;
  }
  // The lines one input with one chunk leaves in the log.
  static Lines PhotoLines(const std::string& path, int index, int count, const std::string& name) {
    const std::string base = path.substr(0, path.rfind('.'));
    return {
        "-- PROCESSING: " + std::to_string(index) + " of " + std::to_string(count) + " : " + path,
        "Signature found.", kFormatLine, "Extracted: " + base + "_1.wav",
        "SUCCESS: Wav files extracted: 1 from " + name};
  }
  void ChooseOpen() { form_.FireEvent("O1", "OnClick"); }

  TempDir dir_;
  FakeFormView view_;
  TForm1 form_{view_};
};

// The platform's file services, except that the inputs named are refused
// as the system refuses a file it may not read.
class RefusedInputs final : public ForwardingFileSystem {
 public:
  explicit RefusedInputs(Lines refused)
      : ForwardingFileSystem(PlatformFileSystem()), refused_(std::move(refused)) {}
  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    for (const std::string& name : refused_) {
      if (path == name) return IoStatus::Failure(13, "Permission denied");
    }
    return real().OpenForReading(path, file);
  }

 private:
  Lines refused_;
};

Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(Form1Test, OneFileGivesItsProcessingLineReportsAndDone) {
  const std::string a = Photo("a.jpg");
  std::vector<std::int32_t> busy_at_messages;
  view_.on_pending_messages = [&] { busy_at_messages.push_back(Busy); };
  view_.Accept({a});
  ChooseOpen();

  EXPECT_EQ(view_.log, PhotoLines(a, 1, 1, "a.jpg"));
  EXPECT_EQ(view_.scrolled_lines, 5);  // one line down per appended line
  EXPECT_EQ(view_.panels, (Lines{"v1.0", "DONE [100%]"}));
  ASSERT_GE(view_.progress_texts.size(), 2u);
  for (std::size_t i = 0; i + 1 < view_.progress_texts.size(); ++i) {
    EXPECT_EQ(view_.progress_texts[i].rfind("Working [", 0), 0u) << view_.progress_texts[i];
  }
  // Messages are handled at every progress report, and only there, while
  // the file counts as being processed.
  EXPECT_EQ(busy_at_messages.size(), view_.progress_texts.size() - 1);
  for (std::int32_t busy : busy_at_messages) EXPECT_EQ(busy, -1);
  EXPECT_EQ(Busy, 0);
  EXPECT_TRUE(view_.failure_boxes.empty());
}

TEST_F(Form1Test, ThreeFilesRunInTheDialogsOrderEachAfterThePreviousSummary) {
  const std::string c = Photo("c.jpg"), a = Photo("a.jpg"), b = Photo("b.jpg");
  view_.Accept({c, a, b});
  ChooseOpen();
  EXPECT_EQ(view_.log, Joined({PhotoLines(c, 1, 3, "c.jpg"), PhotoLines(a, 2, 3, "a.jpg"),
                               PhotoLines(b, 3, 3, "b.jpg")}));
  EXPECT_EQ(view_.panels[1], "DONE [100%]");
}

TEST_F(Form1Test, MissingFileGivesOnlyItsLineAndTheRunGoesOn) {
  const std::string missing = dir_ / "typed.jpg";
  const std::string a = Photo("a.jpg");
  view_.on_pending_messages = [&] { EXPECT_EQ(Busy, -1); };
  view_.Accept({missing});
  ChooseOpen();
  EXPECT_EQ(view_.log, (Lines{"FAILED: File " + missing + " does not exist!"}));
  EXPECT_EQ(view_.panels, (Lines{"v1.0", "Ready."}));
  EXPECT_EQ(Busy, 0);

  view_.Accept({missing, a});
  ChooseOpen();
  EXPECT_EQ(view_.log, Joined({{"FAILED: File " + missing + " does not exist!",
                                "FAILED: File " + missing + " does not exist!"},
                               PhotoLines(a, 2, 2, "a.jpg")}));
}

TEST_F(Form1Test, FailureOnTheSecondOfThreeShowsTheBoxAndEndsTheRun) {
  const std::string a = Photo("a.jpg"), c = Photo("c.jpg");
  const std::string b = dir_ / "b.jpg";
  // A chunk that claims more bytes than follow it.
  WriteFile(b, Filler(600) + MakeChunk(5000, Filler(600)));
  view_.Accept({a, b, c});
  ChooseOpen();

  EXPECT_EQ(view_.failure_boxes, (std::vector<Box>{{"Tobrisk", "Stream read error."}}));
  EXPECT_EQ(view_.log, Joined({PhotoLines(a, 1, 3, "a.jpg"), {"-- PROCESSING: 2 of 3 : " + b}}));
  // The failed file's last progress text stays.
  EXPECT_EQ(view_.panels[1].rfind("Working [", 0), 0u) << view_.panels[1];
  EXPECT_EQ(Busy, 0);
  // The cut chunk's output keeps every byte of it that the input holds.
  EXPECT_EQ(test_support::ReadFile(dir_ / "b_1.wav"), MakeChunk(5000, Filler(600)));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c_1.wav"));
  EXPECT_TRUE(form_.CloseQuery());
}

// The longest name the system takes for a file in `dir` (a name, or on
// Windows a whole path, has a limit), so that the name of its output, two
// characters longer, cannot be created.
std::string LongestInputName(const TempDir& dir) {
  for (std::size_t length = 251; length > 0; --length) {
    std::string name = std::string(length, 'n') + ".jpg";
    std::unique_ptr<OutputFile> file;
    if (PlatformFileSystem().CreateNew(dir / name, &file).ok()) {
      EXPECT_TRUE(file->Close().ok());
      return name;
    }
  }
  ADD_FAILURE() << "no name fits";
  return "a.jpg";
}

TEST_F(Form1Test, CreateFailureMessageGetsItsFullStop) {
  const std::string name = LongestInputName(dir_);
  const std::string a = Photo(name);
  const std::string output = a.substr(0, a.size() - 4) + "_1.wav";
  view_.Accept({a});
  ChooseOpen();
  ASSERT_EQ(view_.failure_boxes.size(), 1u);
  const std::string& text = view_.failure_boxes[0].text;
  const std::string start =
      "Cannot create file \"" + PlatformFileSystem().FullPath(output) + "\". ";
  EXPECT_EQ(text.substr(0, start.size()), start) << text;
  EXPECT_GT(text.size(), start.size() + 1) << text;
  EXPECT_EQ(text.back(), '.');
  EXPECT_NE(text[text.size() - 2], '.');
}

// Whatever a handler lets escape becomes the failure box, never a throw
// into the toolkit.
TEST_F(Form1Test, AnyEscapingFailureIsShownInTheBox) {
  const struct {
    std::function<void()> fail;
    std::string shown;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "Out of memory."},
      {[] { throw std::runtime_error("bad things happened!"); }, "bad things happened!"},
      {[] { throw 42; }, "Unknown failure."},
  };
  for (const auto& c : cases) {
    view_.failure_boxes.clear();
    view_.on_pending_messages = c.fail;
    view_.Accept({Photo("a.jpg")});
    ChooseOpen();
    EXPECT_EQ(view_.failure_boxes, (std::vector<Box>{{"Tobrisk", c.shown}}));
    EXPECT_EQ(Busy, 0);
  }
}

TEST_F(Form1Test, CloseIsRefusedDuringARunAndAllowedAfterIt) {
  EXPECT_TRUE(form_.CloseQuery());
  const std::string a = Photo("a.jpg");
  std::vector<bool> answers;
  view_.on_pending_messages = [&] { answers.push_back(form_.CloseQuery()); };
  view_.Accept({a, a});
  ChooseOpen();
  ASSERT_FALSE(answers.empty());
  for (bool answer : answers) EXPECT_FALSE(answer);
  EXPECT_TRUE(form_.CloseQuery());
}

TEST_F(Form1Test, CancelledDialogChangesNothing) {
  view_.Cancel();
  ChooseOpen();
  EXPECT_TRUE(view_.log.empty());
  EXPECT_EQ(view_.panels[1], "Ready.");

  view_.Accept({Photo("a.jpg")});
  ChooseOpen();
  const Lines after_run = view_.log;
  view_.Cancel();
  ChooseOpen();
  EXPECT_EQ(view_.log, after_run);
  EXPECT_EQ(view_.panels[1], "DONE [100%]");
  EXPECT_TRUE(form_.OpenDialog1.Files.empty());
}

TEST_F(Form1Test, SecondRunAppendsBelowTheFirst) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  view_.Accept({a, b});
  ChooseOpen();
  view_.Accept({b});
  ChooseOpen();
  const std::string b2 = "Extracted: " + (dir_ / "b_2.wav");
  Lines second = PhotoLines(b, 1, 1, "b.jpg");
  second[3] = b2;
  EXPECT_EQ(view_.log,
            Joined({PhotoLines(a, 1, 2, "a.jpg"), PhotoLines(b, 2, 2, "b.jpg"), second}));
}

TEST_F(Form1Test, DialogProposesTheLastAcceptedFirstFileAndChoice) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  view_.Accept({b, a}, 2);
  ChooseOpen();
  view_.Cancel();
  ChooseOpen();
  view_.Cancel();
  ChooseOpen();
  ASSERT_EQ(view_.dialog_requests.size(), 3u);
  EXPECT_EQ(view_.dialog_requests[0].filter, "jpg|*.jpg;*.jpeg|anyfile|*.*");
  EXPECT_EQ(view_.dialog_requests[0].file_name, "");
  EXPECT_EQ(view_.dialog_requests[0].filter_index, 1);
  for (std::size_t i : {1u, 2u}) {  // a cancel forgets nothing
    EXPECT_EQ(view_.dialog_requests[i].file_name, b);
    EXPECT_EQ(view_.dialog_requests[i].filter_index, 2);
  }
}

TEST_F(Form1Test, AboutShowsTheInformationBoxAlsoDuringARun) {
  form_.FireEvent("A1", "OnClick");
  ASSERT_EQ(view_.information_boxes.size(), 1u);
  const Box& about = view_.information_boxes[0];
  EXPECT_EQ(about.caption, "Tobrisk");
  EXPECT_NE(about.text.find("Tobrisk"), std::string::npos);
  EXPECT_NE(about.text.find("v1.0"), std::string::npos);
  EXPECT_NE(about.text.find("2023 by "), std::string::npos);

  const std::string a = Photo("a.jpg");
  bool asked = false;
  view_.on_pending_messages = [&] {
    if (!asked) form_.FireEvent("A1", "OnClick");
    asked = true;
  };
  view_.Accept({a});
  ChooseOpen();
  EXPECT_EQ(view_.information_boxes.size(), 2u);
  EXPECT_EQ(view_.log, PhotoLines(a, 1, 1, "a.jpg"));  // the scan resumed
}

// File > Open chosen at a progress report starts no second run inside the
// first: the dialog is not shown and the first run ends with its own files.
TEST_F(Form1Test, OpenDuringARunDoesNothing) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  view_.on_pending_messages = [&] { form_.FireEvent("O1", "OnClick"); };
  view_.Accept({a, b});
  view_.Accept({b});  // would be the inner selection
  ChooseOpen();
  EXPECT_EQ(view_.dialog_requests.size(), 1u);
  EXPECT_EQ(view_.log, Joined({PhotoLines(a, 1, 2, "a.jpg"), PhotoLines(b, 2, 2, "b.jpg")}));
  EXPECT_EQ(Busy, 0);
}

// Files brought in from outside (command line, drop) run as a selection:
// their processing lines count them, a missing one gets its line, and the
// dialog then proposes the first of them with the choice it had.
TEST_F(Form1Test, FilesBroughtInRunAsASelectionAndBecomeTheProposal) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  const std::string missing = dir_ / "nothere.jpg";
  view_.Accept({a}, 2);
  ChooseOpen();
  EXPECT_TRUE(form_.OpenFiles({b, missing, a}));
  // The dialog's run saved a_1.wav; a run from outside finds it there.
  Lines second_a = PhotoLines(a, 3, 3, "a.jpg");
  second_a[3] = "Already saved: " + (dir_ / "a_1.wav");
  EXPECT_EQ(view_.log, Joined({PhotoLines(a, 1, 1, "a.jpg"),
                               PhotoLines(b, 1, 3, "b.jpg"),
                               {"FAILED: File " + missing + " does not exist!"},
                               second_a}));
  EXPECT_EQ(form_.OpenDialog1.Files, (Lines{b, missing, a}));
  EXPECT_EQ(view_.dialog_requests.size(), 1u);  // no dialog for them

  view_.Cancel();
  ChooseOpen();
  ASSERT_EQ(view_.dialog_requests.size(), 2u);
  EXPECT_EQ(view_.dialog_requests[1].file_name, b);
  EXPECT_EQ(view_.dialog_requests[1].filter_index, 2);
  EXPECT_FALSE(form_.Running());
}

TEST_F(Form1Test, FilesBroughtInAreRefusedDuringARunAndWhenThereAreNone) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  std::vector<bool> taken;
  std::vector<bool> running;
  view_.on_pending_messages = [&] {
    running.push_back(form_.Running());
    taken.push_back(form_.OpenFiles({b}));
  };
  EXPECT_TRUE(form_.OpenFiles({a}));
  ASSERT_FALSE(taken.empty());
  for (bool answer : taken) EXPECT_FALSE(answer);
  for (bool answer : running) EXPECT_TRUE(answer);
  EXPECT_EQ(view_.log, PhotoLines(a, 1, 1, "a.jpg"));
  EXPECT_EQ(form_.OpenDialog1.Files, (Lines{a}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b_1.wav"));

  // Nor does File > Open take over a run that came from outside.
  view_.Accept({b});
  view_.on_pending_messages = [&] { ChooseOpen(); };
  EXPECT_TRUE(form_.OpenFiles({a}));
  EXPECT_TRUE(view_.dialog_requests.empty());

  view_.on_pending_messages = nullptr;
  const Lines before = view_.log;
  EXPECT_FALSE(form_.OpenFiles({}));
  EXPECT_EQ(view_.log, before);
  EXPECT_EQ(form_.OpenDialog1.Files, (Lines{a}));
}

// A picture that cannot be opened, one cut inside its recording and one
// whose data holds "RIFF" by chance with a size past its end: in a run from
// outside each gets its line, what it held is saved, and every other
// picture of the library is still processed; one box at the end counts
// them. Run again over the same folder, nothing is saved twice.
TEST_F(Form1Test, LibraryRunGoesOnPastPicturesThatFailAndSavesNothingTwice) {
  std::filesystem::create_directories(dir_.path() / "lib");
  const auto in_lib = [&](const char* name) { return (dir_.path() / "lib" / name).string(); };
  const auto lib_photo = [&](const char* name) {
    return Photo((std::filesystem::path("lib") / name).string());
  };
  const std::string a = lib_photo("a.jpg");
  const std::string b = in_lib("b.jpg");
  const std::string cut = MakeChunk(5000, Filler(600));
  WriteFile(b, Filler(600) + cut);
  const std::string c = in_lib("c.jpg");
  const std::string chance = "RIFF" + Le32(0x7f3a91c4) + Filler(300, 'q');
  WriteFile(c, Filler(900) + chance);
  const std::string d = lib_photo("d.jpe");
  const std::string e = lib_photo("e.JFIF");
  const std::string f = lib_photo("f.jpg");
  const std::string g = lib_photo("g.jpg");
  RefusedInputs files({f});
  FakeFormView view;
  TForm1 form(view, PlatformFolderListing(), files);
  view.form = &form;

  EXPECT_TRUE(form.OpenFiles({dir_ / "lib"}));
  const std::string refused = "FAILED: Cannot open file \"" + PlatformFileSystem().FullPath(f) +
                              "\". Permission denied. Nothing was saved from it.";
  const Lines cut_lines = {"-- PROCESSING: 2 of 7 : " + b,
                           "FAILED: Stream read error: " + b +
                               " ends inside a recording; the part it holds is saved in " +
                               in_lib("b_1.wav") + "."};
  const Lines chance_lines = {"-- PROCESSING: 3 of 7 : " + c,
                              "FAILED: Stream read error: " + c +
                                  " ends inside a recording; the part it holds is saved in " +
                                  in_lib("c_1.wav") + "."};
  EXPECT_EQ(view.log, Joined({PhotoLines(a, 1, 7, "a.jpg"),
                              cut_lines,
                              chance_lines,
                              PhotoLines(d, 4, 7, "d.jpe"),
                              PhotoLines(e, 5, 7, "e.JFIF"),
                              {"-- PROCESSING: 6 of 7 : " + f, refused},
                              PhotoLines(g, 7, 7, "g.jpg")}));
  EXPECT_EQ(view.failure_boxes,
            (std::vector<Box>{
                {"Tobrisk", "3 pictures could not be read to their end; the log names them."}}));
  EXPECT_EQ(view.panels[1], "DONE [100%]");
  EXPECT_EQ(Busy, 0);
  EXPECT_FALSE(form.Running());
  const auto library = test_support::FolderContents(dir_.path() / "lib");
  EXPECT_EQ(library.at("b_1.wav"), cut);
  EXPECT_EQ(library.at("c_1.wav"), chance);
  for (const char* saved : {"a_1.wav", "d_1.wav", "e_1.wav", "g_1.wav"}) {
    EXPECT_EQ(library.at(saved), MakeWave(8000, 1, 8, 100)) << saved;
  }
  EXPECT_EQ(library.size(), 13u);

  // Once more: every chunk is found where the first run saved it.
  view.log.clear();
  view.failure_boxes.clear();
  EXPECT_TRUE(form.OpenFiles({dir_ / "lib"}));
  const auto again = [](Lines lines, const std::string& saved) {
    lines[3] = "Already saved: " + saved;
    return lines;
  };
  EXPECT_EQ(view.log, Joined({again(PhotoLines(a, 1, 7, "a.jpg"), in_lib("a_1.wav")),
                              cut_lines,
                              chance_lines,
                              again(PhotoLines(d, 4, 7, "d.jpe"), in_lib("d_1.wav")),
                              again(PhotoLines(e, 5, 7, "e.JFIF"), in_lib("e_1.wav")),
                              {"-- PROCESSING: 6 of 7 : " + f, refused},
                              again(PhotoLines(g, 7, 7, "g.jpg"), in_lib("g_1.wav"))}));
  EXPECT_EQ(view.failure_boxes.size(), 1u);
  EXPECT_EQ(test_support::FolderContents(dir_.path() / "lib"), library);
}

// A name that holds other bytes is left as it is and passed over, in a
// run from outside too; the next run finds the recording under the name
// it took.
TEST_F(Form1Test, RunFromOutsidePassesOverANameThatHoldsOtherBytes) {
  const std::string a = Photo("a.jpg");
  WriteFile(dir_ / "a_1.wav", "mine");
  EXPECT_TRUE(form_.OpenFiles({a}));
  Lines lines = PhotoLines(a, 1, 1, "a.jpg");
  lines[3] = "Extracted: " + (dir_ / "a_2.wav");
  EXPECT_EQ(view_.log, lines);
  view_.log.clear();
  EXPECT_TRUE(form_.OpenFiles({a}));
  lines[3] = "Already saved: " + (dir_ / "a_2.wav");
  EXPECT_EQ(view_.log, lines);
  EXPECT_EQ(test_support::ReadFile(dir_ / "a_1.wav"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a_3.wav"));
  EXPECT_TRUE(view_.failure_boxes.empty());
}

// A failure of the outputs, which the next picture would meet as well,
// still ends a run from outside at once in its box: here an output that
// cannot be created, and a disk that takes no more.
TEST_F(Form1Test, FailureOfTheOutputsEndsARunFromOutsideAtOnce) {
  const std::string a = Photo("a.jpg"), c = Photo("c.jpg");
  const std::string longest = Photo(LongestInputName(dir_));
  EXPECT_TRUE(form_.OpenFiles({a, longest, c}));
  ASSERT_EQ(view_.failure_boxes.size(), 1u);
  EXPECT_EQ(view_.failure_boxes[0].text.rfind("Cannot create file \"", 0), 0u);
  EXPECT_EQ(view_.log,
            Joined({PhotoLines(a, 1, 3, "a.jpg"), {"-- PROCESSING: 2 of 3 : " + longest}}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c_1.wav"));

  test_support::FaultyFileSystem full(PlatformFileSystem());
  full.output_capacity = 20;
  FakeFormView view;
  TForm1 form(view, PlatformFolderListing(), full);
  view.form = &form;
  const std::string b = Photo("b.jpg");
  EXPECT_TRUE(form.OpenFiles({b, c}));
  EXPECT_EQ(view.failure_boxes, (std::vector<Box>{{"Tobrisk", "Stream write error."}}));
  EXPECT_EQ(view.log, (Lines{"-- PROCESSING: 1 of 2 : " + b}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c_1.wav"));
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(form.CloseQuery());
}

// A view copies the names a drop or its command line brings through
// Attempt: what that lets escape becomes the failure box, as for a
// handler, and no run starts from a list that was not built.
TEST_F(Form1Test, FailureWhileAViewBuildsItsListOfFilesIsShownInTheBox) {
  const std::string a = Photo("a.jpg");
  const struct {
    std::function<void(Lines&)> fail;
    std::string shown;
  } cases[] = {
      {[](Lines& files) {
         files.push_back("x.jpg");
         throw std::bad_alloc();
       },
       "Out of memory."},
      {[](Lines&) { throw std::length_error("vector::_M_realloc_insert"); },
       "vector::_M_realloc_insert."},
      {[](Lines&) { throw 42; }, "Unknown failure."},
  };
  for (const auto& c : cases) {
    view_.failure_boxes.clear();
    Lines files;
    EXPECT_FALSE(form_.Attempt([&] { c.fail(files); })) << c.shown;
    EXPECT_EQ(view_.failure_boxes, (std::vector<Box>{{"Tobrisk", c.shown}}));
    EXPECT_TRUE(view_.log.empty());
  }

  view_.failure_boxes.clear();
  Lines files;
  EXPECT_TRUE(form_.Attempt([&] { files.push_back(a); }));
  EXPECT_TRUE(view_.failure_boxes.empty());
  EXPECT_TRUE(form_.OpenFiles(files));
  EXPECT_EQ(view_.log, PhotoLines(a, 1, 1, "a.jpg"));
}

// A folder brought in runs as its pictures, one selection with the files
// given beside it: the processing lines count every picture, and a folder
// without pictures has its line where it was given. Its pictures are what
// the dialog proposes next time.
TEST_F(Form1Test, FoldersBroughtInRunAsTheirPicturesInOneSelection) {
  std::filesystem::create_directories(dir_.path() / "lib" / "sub");
  std::filesystem::create_directories(dir_.path() / "empty");
  const std::string lib = dir_ / "lib", empty = dir_ / "empty";
  const std::string one = Photo("one.jpg");
  const std::string b = Photo((std::filesystem::path("lib") / "b.jpg").string());
  const std::string a = Photo((std::filesystem::path("lib") / "sub" / "a.jpg").string());
  WriteFile(dir_ / "lib/memo.wav", MakeWave(8000, 1, 8, 100));
  EXPECT_TRUE(form_.OpenFiles({empty, lib, one, empty}));
  const std::string no_pictures = "FAILED: Folder " + empty + " holds no JPEG pictures!";
  EXPECT_EQ(view_.log, Joined({{no_pictures},
                               PhotoLines(b, 1, 3, "b.jpg"),
                               PhotoLines(a, 2, 3, "a.jpg"),
                               PhotoLines(one, 3, 3, "one.jpg"),
                               {no_pictures}}));
  EXPECT_EQ(view_.scrolled_lines, static_cast<int>(view_.log.size()));
  EXPECT_EQ(form_.OpenDialog1.Files, (Lines{b, a, one}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lib/memo_1.wav"));

  // A folder without pictures alone: its line, and the status bar stays.
  view_.log.clear();
  view_.panels[1] = "Ready.";
  EXPECT_TRUE(form_.OpenFiles({empty}));
  EXPECT_EQ(view_.log, (Lines{no_pictures}));
  EXPECT_EQ(view_.panels[1], "Ready.");
  EXPECT_EQ(Busy, 0);
  EXPECT_FALSE(form_.Running());
}

// A listing that refuses one folder, as the system does without read
// permission.
class RefusingListing final : public FolderListing {
 public:
  explicit RefusingListing(std::string refused) : refused_(std::move(refused)) {}
  bool IsFolder(const std::string& path) override { return real_.IsFolder(path); }
  IoStatus List(const std::string& path, std::vector<FolderEntry>* entries) override {
    if (path == refused_) return IoStatus::Failure(13, "Permission denied");
    return real_.List(path, entries);
  }
  std::string Join(const std::string& folder, const std::string& name) override {
    return real_.Join(folder, name);
  }
  std::string FullPath(const std::string& path) override { return real_.FullPath(path); }

 private:
  FolderListing& real_ = PlatformFolderListing();
  std::string refused_;
};

// A folder that cannot be listed ends the run before its first file, in
// the failure box; the window is idle afterwards.
TEST_F(Form1Test, FolderThatCannotBeListedShowsTheFailureBoxBeforeAnyFile) {
  std::filesystem::create_directories(dir_.path() / "lib" / "locked");
  const std::string a = Photo("a.jpg");
  Photo((std::filesystem::path("lib") / "b.jpg").string());
  const std::string locked = (dir_.path() / "lib" / "locked").string();
  RefusingListing listing(locked);
  FakeFormView view;
  TForm1 form(view, listing);
  view.form = &form;
  EXPECT_TRUE(form.OpenFiles({a, dir_ / "lib"}));
  EXPECT_EQ(
      view.failure_boxes,
      (std::vector<Box>{{"Tobrisk", "Cannot open folder \"" + locked + "\". Permission denied."}}));
  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(view.panels[1], "Ready.");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a_1.wav"));
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(form.CloseQuery());
}

// During a run a folder is refused as a file is.
TEST_F(Form1Test, FolderBroughtInDuringARunIsRefused) {
  std::filesystem::create_directories(dir_.path() / "lib");
  const std::string a = Photo("a.jpg");
  Photo((std::filesystem::path("lib") / "b.jpg").string());
  std::vector<bool> taken;
  view_.on_pending_messages = [&] { taken.push_back(form_.OpenFiles({dir_ / "lib"})); };
  EXPECT_TRUE(form_.OpenFiles({a}));
  ASSERT_FALSE(taken.empty());
  for (bool answer : taken) EXPECT_FALSE(answer);
  EXPECT_EQ(view_.log, PhotoLines(a, 1, 1, "a.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lib/b_1.wav"));
}

TEST_F(Form1Test, UnknownEventsRunNothing) {
  view_.Accept({Photo("a.jpg")});
  EXPECT_TRUE(form_.FireEvent("O1", "OnDblClick"));
  EXPECT_TRUE(form_.FireEvent("F1", "OnClick"));
  EXPECT_TRUE(view_.dialog_requests.empty());
}

}  // namespace
}  // namespace tobrisk
