#include "gui/qt/qt_form_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QScrollBar>
#include <QSessionManager>
#include <QTextCursor>

#include "gui/form1_description.h"
#include "gui/qt/name_filters.h"
#include "gui/qt/qt_text.h"
#include "ui_form1.h"

// Resources of a static library are registered only when asked for, and
// Qt's macro must be called outside any namespace.
static void RegisterIconResource() { Q_INIT_RESOURCE(icons); }

namespace tobrisk {

QtForm1::QtForm1(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), form_(*this) {
  ui_->setupUi(this);
  // The icon's images are the Windows icon's, at every size drawn.
  RegisterIconResource();
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    icon.addFile(QStringLiteral(":/icons/tobrisk-%1.png").arg(size), QSize(size, size));
  }
  setWindowIcon(icon);
  // A title bar with the close box only: no minimize or maximize box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Sizes are pixels, so the font is given in pixels too, not scaled with
  // the system's text size.
  QFont font(QString::fromLatin1(form1::kFontName));
  font.setPixelSize(form1::kFontPixelHeight);
  setFont(font);
  // The log's background is the colour of the window's buttons.
  QPalette memo_palette = ui_->Memo1->palette();
  memo_palette.setColor(QPalette::Base, memo_palette.color(QPalette::Button));
  ui_->Memo1->setPalette(memo_palette);
  // The panels are described in form1.ui; the status bar takes them in
  // order, the progress panel taking the rest of the width.
  ui_->StatusBar1->addWidget(ui_->StatusBar1Panel0);
  ui_->StatusBar1->addWidget(ui_->StatusBar1Panel1, 1);
  // The client area is the fixed size of its parts: the window cannot be
  // resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &QtForm1::CommitData);
}

QtForm1::~QtForm1() = default;

// Inserted at the end through a cursor of its own, so that neither the
// user's selection nor the view moves; Memo1Change scrolls.
void QtForm1::AppendLogLine(const std::string& text) {
  QTextCursor end(ui_->Memo1->document());
  end.movePosition(QTextCursor::End);
  end.insertText(ToQString(text) + u'\n');
}

void QtForm1::ScrollLogLineDown() {
  ui_->Memo1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void QtForm1::SetPanelText(int panel, const std::string& text) {
  QLabel* label = panel == form1::kVersionPanel ? ui_->StatusBar1Panel0 : ui_->StatusBar1Panel1;
  label->setText(ToQString(text));
}

// Events posted while the pending ones are handled (repaints they cause,
// for example) are handled too before returning.
void QtForm1::ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

bool QtForm1::ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) {
  // Qt's own dialog, the same on every desktop; it has no title of its own
  // and starts in Qt's default folder unless a file is proposed.
  QFileDialog dialog(this);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  if (!request.file_name.empty()) {
    const QFileInfo proposed(ToQString(request.file_name));
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return false;

  answer->files.clear();
  for (const QString& file : dialog.selectedFiles()) answer->files.push_back(ToBytes(file));
  answer->filter_index = NameFilterIndex(filters, dialog.selectedNameFilter());
  return true;
}

namespace {

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const std::string& caption,
             const std::string& text) {
  QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // a message is never markup
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace

void QtForm1::ShowInformationBox(const std::string& caption, const std::string& text) {
  ShowBox(this, QMessageBox::Information, caption, text);
}

void QtForm1::ShowFailureBox(const std::string& caption, const std::string& text) {
  ShowBox(this, QMessageBox::Critical, caption, text);
}

void QtForm1::O1Click() { form_.FireEvent("O1", "OnClick"); }

void QtForm1::Memo1Change() { form_.FireEvent("Memo1", "OnChange"); }

void QtForm1::FormCloseQuery(bool& CanClose) { CanClose = form_.CloseQuery(); }

void QtForm1::A1Click() { form_.FireEvent("A1", "OnClick"); }

void QtForm1::closeEvent(QCloseEvent* event) {
  bool can_close = true;
  emit OnCloseQuery(can_close);
  if (can_close) {
    event->accept();
  } else {
    event->ignore();  // silently: no message, no sound
  }
}

// While a file is being processed the program declines to end; asking for
// interaction first lets the session manager take the cancel.
void QtForm1::CommitData(QSessionManager& manager) {
  if (!form_.CloseQuery() && manager.allowsInteraction()) {
    manager.cancel();
    manager.release();
  }
}

}  // namespace tobrisk
