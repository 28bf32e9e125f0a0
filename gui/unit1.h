// The main window's class and its event handlers, free of any toolkit: a
// view builds the window from its description and fires the events below
// by component and event name; the bindings are in one table in unit1.cc.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/file_system.h"
#include "gui/folder_listing.h"
#include "gui/form_view.h"
#include "gui/open_dialog.h"
#include "gui/window_sink.h"

namespace tobrisk {

class TForm1 {
 public:
  // Folders brought in are listed through `folders`; the core works over
  // `files`.
  explicit TForm1(FormView& view, FolderListing& folders = PlatformFolderListing(),
                  FileSystem& files = PlatformFileSystem());
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Runs the handler bound to `event` of `component` ("O1", "OnClick").
  // Returns the handler's CanClose for "OnCloseQuery", true otherwise. A
  // failure that escapes the handler is shown in the failure box and ends
  // here: nothing is ever thrown back into the toolkit.
  bool FireEvent(std::string_view component, std::string_view event) noexcept;

  // Asks the close guard whether the window may close now.
  bool CloseQuery() noexcept { return FireEvent("Form1", "OnCloseQuery"); }

  // Files and folders brought to the window from outside (its command
  // line, a drop): run as if they had been selected in File > Open, each
  // folder as the pictures in it and its subfolders; failures are shown in
  // the failure box as for a handler. Returns false, and runs nothing,
  // while a run is going (as File > Open does then) or when `files` is
  // empty.
  bool OpenFiles(std::vector<std::string> files) noexcept;
  // Whether a run is going, so that files brought in now are refused.
  bool Running() const noexcept { return running_; }
  // Runs `work`, a view's own step on the way to OpenFiles (copying the
  // names that a drop or the command line brings), where a failure is
  // caught: whatever `work` lets escape is shown in the failure box as for
  // a handler, so that nothing is thrown through the system's or the
  // toolkit's frames. Returns whether `work` returned normally. The
  // callable is erased into a function pointer and a void pointer so that
  // the catching, and the failure box behind it, is compiled once, out of
  // line in AttemptWork, however many lambdas the views pass.
  template <typename Work>
  bool Attempt(Work&& work) noexcept {
    using Type = std::remove_reference_t<Work>;
    return AttemptWork([](void* w) { (*static_cast<Type*>(w))(); },
                       static_cast<void*>(std::addressof(work)));
  }

  // File > Open: runs the core over every file the user selects.
  void O1Click();
  // The log's text changed: scroll it down by one line.
  void Memo1Change();
  // Closing is allowed only while no file is being processed.
  void FormCloseQuery(bool& CanClose);
  // About: the information box.
  void A1Click();

  TOpenDialog OpenDialog1;

 private:
  // Where a run's files came from.
  enum class RunFrom {
    kDialog,   // File > Open: a failure ends the run in the failure box
    kOutside,  // the command line, a drop, a verb: a library goes through
  };
  // The one way in for a run: each folder among `files` is replaced by its
  // pictures, the result becomes the dialog's list, which the run reads,
  // and the core runs over it in its order. A folder without pictures gets
  // its line in the log where it was given. A run from outside goes on
  // past a picture that fails on its own (its line in the log, one box at
  // the end) and saves no chunk twice.
  void RunFiles(const std::vector<std::string>& files, RunFrom from);
  // Runs `handler`; whatever it lets escape is shown in the failure box.
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept;
  bool AttemptWork(void (*call)(void* work), void* work) noexcept;
  void ShowFailure(const std::string& message) noexcept;

  FormView& view_;
  FolderListing& folders_;
  FileSystem& files_;
  WindowSink sink_;
  bool running_ = false;
};

}  // namespace tobrisk
