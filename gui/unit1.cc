#include "gui/unit1.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "gui/busy.h"
#include "gui/failure_text.h"
#include "gui/folder_walk.h"
#include "gui/form1_description.h"
#include "gui/picture_failure.h"

namespace tobrisk {
namespace {

struct EventBinding {
  std::string_view component;
  std::string_view event;
  void (*invoke)(TForm1& form, bool& can_close);
};

// The window's handlers, bound to its components' events by name.
constexpr EventBinding kForm1Events[] = {
    {"Form1", "OnCloseQuery",
     [](TForm1& form, bool& can_close) { form.FormCloseQuery(can_close); }},
    {"O1", "OnClick", [](TForm1& form, bool&) { form.O1Click(); }},
    {"Memo1", "OnChange", [](TForm1& form, bool&) { form.Memo1Change(); }},
    {"A1", "OnClick", [](TForm1& form, bool&) { form.A1Click(); }},
};

}  // namespace

TForm1::TForm1(FormView& view, FolderListing& folders, FileSystem& files)
    : OpenDialog1(form1::kOpenDialogFilter),
      view_(view),
      folders_(folders),
      files_(files),
      sink_(view, OpenDialog1.Files) {}

bool TForm1::FireEvent(std::string_view component, std::string_view event) noexcept {
  bool can_close = true;
  for (const EventBinding& binding : kForm1Events) {
    if (binding.component != component || binding.event != event) continue;
    Guarded([&] { binding.invoke(*this, can_close); });
  }
  return can_close;
}

bool TForm1::OpenFiles(std::vector<std::string> files) noexcept {
  if (running_ || files.empty()) return false;
  Guarded([&] { RunFiles(files, RunFrom::kOutside); });
  return true;
}

template <typename Handler>
void TForm1::Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const Exception& failure) {
    ShowFailure(failure.Message());
  } catch (const std::bad_alloc&) {
    ShowFailure(EOutOfMemory().Message());
  } catch (const std::exception& failure) {
    ShowFailure(failure.what());
  } catch (...) {
    ShowFailure("Unknown failure");
  }
}

bool TForm1::AttemptWork(void (*call)(void* work), void* work) noexcept {
  bool returned = false;
  Guarded([&] {
    call(work);
    returned = true;
  });
  return returned;
}

void TForm1::ShowFailure(const std::string& message) noexcept {
  try {
    view_.ShowFailureBox(form1::kTitle, FailureBoxText(message));
  } catch (...) {
    // Not even the box could be shown; the window goes on idle.
  }
}

// A second run is not started inside a running one: File > Open chosen at
// a progress report does nothing, so the run in progress keeps its
// selection and Busy keeps meaning "a file is being processed".
void TForm1::O1Click() {
  if (running_) return;
  if (!OpenDialog1.Execute(view_)) return;
  RunFiles(OpenDialog1.Files, RunFrom::kDialog);
}

// File > Open, the command line and a drop all run here. The list, its
// folders replaced by their pictures, becomes the dialog's, as an accepted
// selection does, so the dialog proposes its first file next time. The
// folders are walked before the first file is processed, so that the
// processing lines count every picture of the run; a folder that cannot
// be listed ends the run there, before any file.
//
// The dialog's selection ends at the first failure. A run from outside is
// how a library goes through, so there a picture that cannot be opened or
// read to its end gets its line and the run goes on, and a chunk already
// saved beside its picture (an earlier run over the same folder) is not
// saved again; a failure of the outputs or the machine still ends it.
void TForm1::RunFiles(const std::vector<std::string>& files, RunFrom from) {
  if (running_ || files.empty()) return;
  ExpandedPaths expanded = ExpandFolders(files, folders_);
  OpenDialog1.Select(std::move(expanded.files));
  struct RunScope {
    bool& running;
    explicit RunScope(bool& flag) : running(flag) { running = true; }
    ~RunScope() { running = false; }
  } run(running_);
  auto without_pictures = expanded.without_pictures.cbegin();
  const auto lines_of_folders_before = [&](std::size_t index) {
    for (;
         without_pictures != expanded.without_pictures.cend() && without_pictures->before <= index;
         ++without_pictures) {
      sink_.WriteLine(NoPicturesLine(without_pictures->path));
    }
  };
  std::string chunk_in_hand;
  ExtractionOptions options;
  if (from == RunFrom::kOutside) {
    options = {.pass_over_saved = true, .chunk_in_hand = &chunk_in_hand};
  }
  std::size_t unread = 0;
  const std::size_t count = OpenDialog1.Files.size();
  for (std::size_t i = 0; i < count; ++i) {
    lines_of_folders_before(i);
    sink_.SetIndex(static_cast<std::int32_t>(i));
    const std::string& path = OpenDialog1.Files.at(i);
    try {
      ExtractFromFile(path, sink_, files_, options);
    } catch (const Exception& failure) {
      if (from == RunFrom::kDialog) throw;
      const std::optional<std::string> line = PictureFailureLine(failure, path, chunk_in_hand);
      if (!line) throw;
      sink_.WriteLine(*line);
      ++unread;
    }
  }
  lines_of_folders_before(count);
  if (unread > 0) ShowFailure(UnreadPicturesText(unread));
}

void TForm1::Memo1Change() { view_.ScrollLogLineDown(); }

void TForm1::FormCloseQuery(bool& CanClose) { CanClose = Busy == 0; }

void TForm1::A1Click() { view_.ShowInformationBox(form1::kTitle, form1::kAboutText); }

}  // namespace tobrisk
