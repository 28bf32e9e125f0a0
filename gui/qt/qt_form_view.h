// Form1 on Qt Widgets: the main window built from form1.ui, and the view
// through which TForm1 drives it. The handlers are bound to the
// components' signals by name in form1.ui; each slot below hands its
// event to TForm1, which catches every failure of the handler.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "gui/form_view.h"
#include "gui/unit1.h"

class QCloseEvent;
class QSessionManager;

namespace Ui {
class Form1;
}

namespace tobrisk {

class QtForm1 final : public QMainWindow, public FormView {
  Q_OBJECT

 public:
  explicit QtForm1(QWidget* parent = nullptr);
  ~QtForm1() override;

  void AppendLogLine(const std::string& text) override;
  void ScrollLogLineDown() override;
  void SetPanelText(int panel, const std::string& text) override;
  void ProcessPendingMessages() override;
  bool ExecuteOpenDialog(const OpenDialogRequest& request,
                         OpenDialogAnswer* answer) override;
  void ShowInformationBox(const std::string& caption, const std::string& text) override;
  void ShowFailureBox(const std::string& caption, const std::string& text) override;

 signals:
  // Raised by every close request; a slot sets CanClose to false to keep
  // the window open.
  void OnCloseQuery(bool& CanClose);

 public slots:
  void O1Click();
  void Memo1Change();
  void FormCloseQuery(bool& CanClose);
  void A1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The session manager asks before the user is logged off: the answer is
  // the close guard's.
  void CommitData(QSessionManager& manager);

  std::unique_ptr<Ui::Form1> ui_;
  TForm1 form_;
};

}  // namespace tobrisk
