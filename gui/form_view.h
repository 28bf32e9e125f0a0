// What the main window's logic needs of a window toolkit. Each toolkit's
// view implements it once; TForm1 and WindowSink work through it only, so
// the logic is the same on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobrisk {

// How the file-open dialog is to be shown.
struct OpenDialogRequest {
  // Pairs of choice name and patterns, all separated by "|".
  std::string filter;
  // The file proposed, in whose folder the dialog starts; empty for the
  // system's default folder.
  std::string file_name;
  // The file-type choice selected at first, counted from 1.
  std::int32_t filter_index = 1;
};

// What the user accepted in the file-open dialog.
struct OpenDialogAnswer {
  // Full paths, in the order in which the system's dialog returned them.
  std::vector<std::string> files;
  // The file-type choice in effect when the user accepted, counted from 1.
  std::int32_t filter_index = 1;
};

class FormView {
 public:
  virtual ~FormView() = default;

  // Adds `text` and a line end after the last line of the log. This is one
  // change of the log's text, which the view reports as Memo1's OnChange.
  virtual void AppendLogLine(const std::string& text) = 0;
  // The log's own scroll by one line downwards.
  virtual void ScrollLogLineDown() = 0;
  // Sets the text of a status bar panel, shown at the bar's next repaint.
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  // Handles every window message that is waiting, painting included, and
  // returns when none is left.
  virtual void ProcessPendingMessages() = 0;
  // Shows the modal file-open dialog. True when the user accepted, with
  // `answer` filled; false after a cancel or when the dialog failed.
  virtual bool ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) = 0;
  // Modal message boxes with one OK button: the information icon, and the
  // stop icon for a failure.
  virtual void ShowInformationBox(const std::string& caption, const std::string& text) = 0;
  virtual void ShowFailureBox(const std::string& caption, const std::string& text) = 0;
};

}  // namespace tobrisk
