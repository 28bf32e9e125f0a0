#include "gui/qt/qt_form_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSessionManager>
#include <QTextCursor>
#include <QUrl>
#include <filesystem>
#include <system_error>
#include <utility>

#include "gui/form1_description.h"
#include "gui/qt/name_filters.h"
#include "gui/qt/qt_text.h"
#include "ui_form1.h"

// Resources of a static library are registered only when asked for, and
// Qt's macro must be called outside any namespace.
static void RegisterIconResource() { Q_INIT_RESOURCE(icons); }

namespace tobrisk {

QtFormView::QtFormView(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), form_(*this) {
  ui_->setupUi(this);
  // The icon's images are the Windows icon's, at every size drawn
  // (TOBRISK_ICON_SIZES, from the build), up to the 256 px that large
  // launchers and task switchers show.
  RegisterIconResource();
  QIcon icon;
  for (int size : {TOBRISK_ICON_SIZES}) {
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
  connect(qApp, &QGuiApplication::commitDataRequest, this, &QtFormView::CommitData);
  setAcceptDrops(true);
}

QtFormView::~QtFormView() = default;

// Inserted at the end through a cursor of its own, so that neither the
// user's selection nor the view moves; Memo1Change scrolls.
void QtFormView::AppendLogLine(const std::string& text) {
  QTextCursor end(ui_->Memo1->document());
  end.movePosition(QTextCursor::End);
  end.insertText(ToQString(text) + u'\n');
}

void QtFormView::ScrollLogLineDown() {
  ui_->Memo1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void QtFormView::SetPanelText(int panel, const std::string& text) {
  QLabel* label = panel == form1::kVersionPanel ? ui_->StatusBar1Panel0 : ui_->StatusBar1Panel1;
  label->setText(ToQString(text));
}

// Events posted while the pending ones are handled (repaints they cause,
// for example) are handled too before returning.
void QtFormView::ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

namespace {

// The names typed into the dialog's name field, as full paths: each name
// in double quotes when there are quotes ("a.jpg" "b.jpg"), otherwise the
// whole text; a name that is not a full path is taken in the dialog's
// folder. The names need not exist.
QStringList TypedFiles(const QString& typed, const QDir& folder) {
  QStringList names;
  if (!typed.contains(u'"')) {
    names.push_back(typed);
  } else {
    const QStringList pieces = typed.split(u'"');
    for (qsizetype i = 1; i < pieces.size(); i += 2) names.push_back(pieces[i]);
  }
  QStringList files;
  for (const QString& name : names) {
    if (!name.isEmpty()) files.push_back(QDir::cleanPath(folder.absoluteFilePath(name)));
  }
  return files;
}

// `path` as a full path, "." and ".." taken out as the dialog takes them
// out of a typed name, in bytes throughout: a relative path is taken in
// the current folder, as the core takes it.
std::string FullPathBytes(const std::string& path) {
  std::filesystem::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return path;
    full = current / full;
  }
  return full.lexically_normal().string();
}

}  // namespace

bool QtFormView::ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) {
  // Qt's own dialog, the same on every desktop; it has no title of its own
  // and starts in Qt's default folder unless a file is proposed.
  QFileDialog dialog(this);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name need not exist. In its mode for several existing files
  // Qt's dialog refuses such a name, so it is used in its mode for any
  // file name, with the file lists set back to selecting several files;
  // the names are then read from the name field, where the dialog also
  // puts the files selected in its lists.
  dialog.setFileMode(QFileDialog::AnyFile);
  for (const char* list : {"listView", "treeView"}) {
    if (auto* view = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(list))) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  // A name that is not valid in the file-name encoding is shown with
  // replacement characters, and that text names no file: the proposal
  // accepted unchanged, in its folder, is handed back as the bytes it was
  // made from. A folder the dialog cannot show (such a name, or one
  // removed since) would leave the proposed name in another folder, where
  // it could name another file: then nothing is proposed.
  QString proposed_path;
  if (!request.file_name.empty()) {
    const QFileInfo proposed(ToQString(request.file_name));
    if (QFileInfo(proposed.absolutePath()).isDir()) {
      dialog.setDirectory(proposed.absolutePath());
      dialog.selectFile(proposed.fileName());
      proposed_path = QDir::cleanPath(proposed.absoluteFilePath());
    }
  }
  if (dialog.exec() != QDialog::Accepted) return false;

  const auto* name_field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QStringList files;
  if (name_field != nullptr) files = TypedFiles(name_field->text(), dialog.directory());
  if (files.isEmpty()) files = dialog.selectedFiles();
  answer->files.clear();
  for (const QString& file : files) {
    answer->files.push_back(file == proposed_path ? FullPathBytes(request.file_name)
                                                  : ToBytes(file));
  }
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

void QtFormView::ShowInformationBox(const std::string& caption, const std::string& text) {
  ShowBox(this, QMessageBox::Information, caption, text);
}

void QtFormView::ShowFailureBox(const std::string& caption, const std::string& text) {
  ShowBox(this, QMessageBox::Critical, caption, text);
}

void QtFormView::O1Click() { form_.FireEvent("O1", "OnClick"); }

void QtFormView::Memo1Change() { form_.FireEvent("Memo1", "OnChange"); }

void QtFormView::A1Click() { form_.FireEvent("A1", "OnClick"); }

void QtFormView::closeEvent(QCloseEvent* event) {
  if (form_.CloseQuery()) {
    event->accept();
  } else {
    event->ignore();  // silently: no message, no sound
  }
}

void QtFormView::OpenFilesWhenShown(std::vector<std::string> files) {
  if (files.empty()) return;
  pending_files_ = std::move(files);
  run_when_painted_ = true;
  if (isVisible()) update();
}

// The window's own paint comes after its parts' in each paint; the run
// starts from the event loop once it has been drawn.
void QtFormView::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (run_when_painted_) {
    run_when_painted_ = false;
    RunPendingFilesSoon();
  }
}

// Queued, so that a drop is over for the program it came from before the
// run starts, and the run handles events at its progress reports only.
void QtFormView::RunPendingFilesSoon() {
  QMetaObject::invokeMethod(
      this, [this] { form_.OpenFiles(std::exchange(pending_files_, {})); }, Qt::QueuedConnection);
}

bool QtFormView::TakesFilesNow() const { return !form_.Running() && pending_files_.empty(); }

// The names are copied through TForm1::Attempt: running out of memory
// there gives the failure box and refuses the drag, and nothing is thrown
// into Qt's event dispatch.
std::vector<std::string> QtFormView::DroppableFiles(const QMimeData* mime) {
  if (!TakesFilesNow() || mime == nullptr || !mime->hasUrls()) return {};
  std::vector<std::string> files;
  const bool copied = form_.Attempt([&] {
    for (const QUrl& url : mime->urls()) {
      const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
      if (path.isEmpty()) {
        files.clear();
        return;
      }
      files.push_back(ToBytes(path));
    }
  });
  if (!copied) files.clear();
  return files;
}

// What a drag brings is looked at once, as it enters; only a drag taken
// then gets moves and the drop.
void QtFormView::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppableFiles(event->mimeData()).empty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

// At every move only whether a run has started meanwhile is asked again.
void QtFormView::dragMoveEvent(QDragMoveEvent* event) {
  if (TakesFilesNow()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void QtFormView::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = DroppableFiles(event->mimeData());
  if (files.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  pending_files_ = std::move(files);
  RunPendingFilesSoon();
}

// While a file is being processed the program declines to end; asking for
// interaction first lets the session manager take the cancel.
void QtFormView::CommitData(QSessionManager& manager) {
  if (!form_.CloseQuery() && manager.allowsInteraction()) {
    manager.cancel();
    manager.release();
  }
}

}  // namespace tobrisk
