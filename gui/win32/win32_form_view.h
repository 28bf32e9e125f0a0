// The main window on Win32 with the system's own controls: the form, its
// menu bar from the resources, the log as an edit control, the status bar
// of the common controls and the system's open dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gui/form_view.h"

namespace tobrisk {

class TForm1;

class Win32FormView final : public FormView {
 public:
  explicit Win32FormView(HINSTANCE instance) : instance_(instance) {}
  ~Win32FormView() override;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;

  // Builds Form1 with its components for `form`, which receives their
  // events, and shows it centred on the screen. False when the system
  // refused to create a window.
  bool Create(TForm1& form);
  // Dispatches messages until the main window has been closed; returns the
  // process's exit code.
  int RunMessageLoop();
  // Runs `files` (the paths of the command line) as a selection once the
  // message loop has started, that is after the window has been shown
  // and painted.
  void OpenFilesWhenShown(std::vector<std::string> files);
  // Takes the files of a drop (WM_DROPFILES, or the drop of Explorer's
  // verb on the drop target) for a run, in their order. False when the
  // drop is refused, as File > Open is then: during a run, and for a drop
  // with a folder among its names. Does not free `drop`.
  bool TakeDrop(HDROP drop);

  void AppendLogLine(const std::string& text) override;
  void ScrollLogLineDown() override;
  void SetPanelText(int panel, const std::string& text) override;
  void ProcessPendingMessages() override;
  bool ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) override;
  void ShowInformationBox(const std::string& caption, const std::string& text) override;
  void ShowFailureBox(const std::string& caption, const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void CreateComponents();

  HINSTANCE instance_;
  TForm1* form_ = nullptr;
  HWND window_ = nullptr;
  HWND memo_ = nullptr;
  HWND status_bar_ = nullptr;
  HFONT font_ = nullptr;
  // Files brought from outside, waiting for their run to start.
  std::vector<std::string> pending_files_;
  bool terminated_ = false;
  int exit_code_ = 0;
};

}  // namespace tobrisk
