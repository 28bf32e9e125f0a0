// Form1 on Qt Widgets: the main window built from form1.ui, and the view
// through which TForm1 drives it. The components' signals are bound to the
// slots below by name in form1.ui; each slot hands its event to TForm1,
// which runs the handler bound to it and catches every failure. A close
// request has no signal of its own in Qt: closeEvent asks TForm1 directly.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "gui/form_view.h"
#include "gui/unit1.h"

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPaintEvent;
class QSessionManager;

namespace Ui {
class Form1;
}

namespace tobrisk {

class QtFormView final : public QMainWindow, public FormView {
  Q_OBJECT

 public:
  explicit QtFormView(QWidget* parent = nullptr);
  ~QtFormView() override;

  void AppendLogLine(const std::string& text) override;
  void ScrollLogLineDown() override;
  void SetPanelText(int panel, const std::string& text) override;
  void ProcessPendingMessages() override;
  bool ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) override;
  void ShowInformationBox(const std::string& caption, const std::string& text) override;
  void ShowFailureBox(const std::string& caption, const std::string& text) override;

  // Runs `files` as a selection once the window has been shown and
  // painted: the command line's paths.
  void OpenFilesWhenShown(std::vector<std::string> files);

 public slots:
  void O1Click();
  void Memo1Change();
  void A1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Files and folders dropped on the window run as a selection. The drag
  // is refused (the pointer shows it) during a run, and when it brings
  // anything but local files and folders: a remote URL, no URL at all.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Whether files brought from outside are taken now: no run is going or
  // waiting to start.
  bool TakesFilesNow() const;
  // The local files and folders a drag brings, or nothing when it is to
  // be refused.
  std::vector<std::string> DroppableFiles(const QMimeData* mime);
  // Starts the run of the files waiting, from the event loop.
  void RunPendingFilesSoon();

  // The session manager asks before the user is logged off: the answer is
  // the close guard's.
  void CommitData(QSessionManager& manager);

  std::unique_ptr<Ui::Form1> ui_;
  TForm1 form_;
  // Files brought from outside, waiting for their run to start; the
  // command line's wait for the first paint.
  std::vector<std::string> pending_files_;
  bool run_when_painted_ = false;
};

}  // namespace tobrisk
