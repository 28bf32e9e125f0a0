// Loaded into the real tobrisk-gui with LD_PRELOAD, so that a test can run
// the installed program as a user would without a display: once the
// application object exists, it chooses File > Open, types the names given
// in $TOBRISK_DRIVER_CHOOSE into the dialog of folder $TOBRISK_DRIVER_DIR,
// answers every message box with OK after noting its text, one per line,
// in $TOBRISK_DRIVER_NOTES, and closes the window once the menu command
// has returned. The program then ends as it does when a user closes it.
// Without $TOBRISK_DRIVER_CHOOSE it chooses nothing: it waits for the
// run of the command line's paths to give its first summary line
// ("SUCCESS: ..." or "FAILED: ..."), or as many as $TOBRISK_DRIVER_SUMMARIES
// says, notes the log's text, and closes.
// With $TOBRISK_DRIVER_DESCRIPTORS set it first notes what descriptors 0,
// 1 and 2 of the program are, as the application object finds them.
// With $TOBRISK_DRIVER_CLOSE_AFTER_RUN as well (for scripts/bench-gui.sh)
// it waits instead for the log's first line, then asks the window to close
// every few milliseconds, which the window refuses until the run is over,
// and notes "lines=<lines in the log> ms=<milliseconds from the first
// line to the end> last=<the log's last line>"; with
// $TOBRISK_DRIVER_NOTE_LOG set, it notes the log's text after that. A
// message box shown at the end of the run is answered (and noted) first.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

QString Setting(const char* name) { return qEnvironmentVariable(name); }

void Note(const QString& text) {
  QFile notes(Setting("TOBRISK_DRIVER_NOTES"));
  if (notes.open(QIODevice::WriteOnly | QIODevice::Append)) {
    notes.write(text.toUtf8() + '\n');
  }
}

QMainWindow* ShownMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

// Every few milliseconds: fills in and accepts the open dialog, answers a
// message box.
void AnswerModalWidgets() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    dialog->setDirectory(Setting("TOBRISK_DRIVER_DIR"));
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(Setting("TOBRISK_DRIVER_CHOOSE"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    if (dialog->isVisible()) {
      Note(QStringLiteral("the dialog refused the names"));
      dialog->reject();
    }
  } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    Note(box->text());
    box->button(QMessageBox::Ok)->click();
  }
}

// "0 /dev/null", or "0 closed", and so on for 1 and 2, one per line.
void NoteStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    const QString what = length < 0
                             ? QStringLiteral("closed")
                             : QString::fromLocal8Bit(target, static_cast<qsizetype>(length));
    Note(QString::number(fd) + u' ' + what);
  }
}

// Waits for the command line's run to start, then closes the window as
// soon as it lets itself be closed, that is once the run is over.
void CloseAfterTheRun() {
  auto* ticks = new QTimer(QCoreApplication::instance());
  // Owned by the connection, which goes with the timer at the end.
  auto clock = std::make_shared<QElapsedTimer>();
  ticks->setInterval(5);
  QObject::connect(ticks, &QTimer::timeout, [ticks, clock] {
    QMainWindow* window = ShownMainWindow();
    auto* memo =
        window == nullptr ? nullptr : window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    if (memo == nullptr || memo->document()->isEmpty()) return;
    if (!clock->isValid()) clock->start();
    if (QApplication::activeModalWidget() != nullptr) return;
    if (!window->close()) return;
    ticks->stop();
    const QTextDocument* log = memo->document();
    Note(QStringLiteral("lines=%1 ms=%2 last=%3")
             .arg(log->blockCount() - 1)
             .arg(clock->elapsed())
             .arg(log->lastBlock().previous().text()));
    if (qEnvironmentVariableIsSet("TOBRISK_DRIVER_NOTE_LOG")) Note(memo->toPlainText());
  });
  ticks->start();
}

void StartDriving() {
  if (qEnvironmentVariableIsSet("TOBRISK_DRIVER_DESCRIPTORS")) NoteStandardDescriptors();
  auto* answers = new QTimer(QCoreApplication::instance());
  answers->setInterval(5);
  QObject::connect(answers, &QTimer::timeout, AnswerModalWidgets);
  answers->start();
  if (qEnvironmentVariableIsSet("TOBRISK_DRIVER_CLOSE_AFTER_RUN")) {
    CloseAfterTheRun();
    return;
  }
  auto* start = new QTimer(QCoreApplication::instance());
  start->setInterval(5);
  QObject::connect(start, &QTimer::timeout, [start] {
    QMainWindow* window = ShownMainWindow();
    if (window == nullptr) return;
    if (!qEnvironmentVariableIsSet("TOBRISK_DRIVER_CHOOSE")) {
      auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
      if (memo == nullptr) return;
      const QString log = memo->toPlainText();
      const int wanted = qMax(1, qEnvironmentVariableIntValue("TOBRISK_DRIVER_SUMMARIES"));
      if (log.count(QStringLiteral("\nSUCCESS: ")) + log.count(QStringLiteral("FAILED: ")) <
          wanted) {
        return;
      }
      start->stop();
      Note(log);
      window->close();
      return;
    }
    start->stop();
    auto* open = window->findChild<QAction*>(QStringLiteral("O1"));
    if (open == nullptr) {
      Note(QStringLiteral("no File > Open"));
    } else {
      open->trigger();  // returns when the run is over
    }
    window->close();
  });
  start->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
