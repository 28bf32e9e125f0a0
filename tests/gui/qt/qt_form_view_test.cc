// The real Qt window on the offscreen platform: its components at start,
// runs over real files chosen in the real file dialog, the close guard,
// the failure box and About during a run.
#include "gui/qt/qt_form_view.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/busy.h"
#include "gui/form1_description.h"
#include "gui/qt/command_line_files.h"
#include "tests/gui/qt/modal.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

using ::tobrisk::test_support::Filler;
using ::tobrisk::test_support::FolderContents;
using ::tobrisk::test_support::MakeChunk;
using ::tobrisk::test_support::MakeWave;
using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::WhenModal;
using ::tobrisk::test_support::WriteFile;
using Lines = std::vector<std::string>;

// What a message box showed when the test answered it.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::string caption;
  std::string text;
  int buttons = 0;
  bool operator==(const SeenBox&) const = default;
};

// Gives `window` the files as its command line does and waits until the
// run has written its summary; the window's log.
QPlainTextEdit* RunFromCommandLine(QtFormView& window, std::vector<std::string> files) {
  window.OpenFilesWhenShown(std::move(files));
  auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  EXPECT_TRUE(QTest::qWaitFor(
      [memo] { return memo->toPlainText().contains(QStringLiteral("SUCCESS: ")); }, 5000));
  return memo;
}

// Records the box and presses its OK button.
void AnswerBox(QMessageBox* box, std::vector<SeenBox>* seen) {
  seen->push_back({box->icon(), box->windowTitle().toStdString(), box->text().toStdString(),
                   static_cast<int>(box->buttons().size())});
  box->button(QMessageBox::Ok)->click();
}

class QtFormViewTest : public ::testing::Test {
 protected:
  template <typename T>
  T* Child(const char* name) {
    T* child = window_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QPlainTextEdit* Memo1() { return Child<QPlainTextEdit>("Memo1"); }
  QString ProgressPanel() { return Child<QLabel>("StatusBar1Panel1")->text(); }
  Lines Log() {
    QStringList lines = Memo1()->toPlainText().split(u'\n');
    EXPECT_EQ(lines.takeLast(), QString());  // every line ends with a line end
    Lines log;
    for (const QString& line : lines) log.push_back(line.toStdString());
    return log;
  }

  // A picture-like input with `chunks` wave chunks, long enough for
  // progress reports.
  std::string Photo(const std::string& name, int chunks = 1) {
    std::string bytes = Filler(900);
    for (int i = 0; i < chunks; ++i) bytes += MakeWave(8000, 1, 8, 100) + Filler(40);
    WriteFile(dir_ / name, bytes + Filler(900));
    return dir_ / name;
  }
  // The lines such an input leaves in the log.
  static Lines PhotoLines(const std::string& path, int index, int count, int chunks = 1) {
    const std::string base = path.substr(0, path.rfind('.'));
    const std::string name = path.substr(path.rfind('/') + 1);
    Lines lines{"-- PROCESSING: " + std::to_string(index) + " of " + std::to_string(count) + " : " +
                path};
    for (int i = 1; i <= chunks; ++i) {
      lines.insert(lines.end(),
                   {"Signature found.", "SampleRate:8000Hz , Channels:1 , BitsPerSample:8",
                    "Extracted: " + base + "_" + std::to_string(i) + ".wav"});
    }
    lines.push_back("SUCCESS: Wav files extracted: " + std::to_string(chunks) + " from " + name);
    return lines;
  }

  // The file-type choice that the dialog shows.
  static QComboBox* FileTypes(QFileDialog* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  }

  // Presses the dialog's Open button, which the name field's text `typed`
  // must have enabled.
  static void PressOpen(QFileDialog* dialog, const QString& typed) {
    QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    EXPECT_TRUE(open->isEnabled()) << typed.toStdString();
    open->click();
    if (dialog->isVisible()) dialog->reject();  // never leave the test hanging
  }

  // Chooses File > Open and types `typed` into the dialog's name field key
  // by key, with the focus there, as a user does; then presses Open.
  void OpenAndType(const QString& typed) {
    WhenModal<QFileDialog>([this, typed](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(dir_.path().string()));
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* name_field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name_field->setFocus();
      EXPECT_TRUE(name_field->hasFocus());
      name_field->clear();
      QTest::keyClicks(name_field, typed);
      EXPECT_EQ(name_field->text(), typed);
      PressOpen(dialog, typed);
    });
    Child<QAction>("O1")->trigger();
  }

  // Chooses File > Open; the dialog, once shown, gets the file-type choice
  // `file_type` (counted from 0, when given) and `typed` in its name field,
  // and is accepted with Open; `on_accepted` runs as the dialog closes.
  void OpenAndChoose(const QString& typed, int file_type = -1,
                     const std::function<void()>& on_accepted = {}) {
    WhenModal<QFileDialog>([this, typed, file_type, on_accepted](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(dir_.path().string()));
      if (on_accepted) QObject::connect(dialog, &QDialog::accepted, on_accepted);
      if (file_type >= 0) {
        FileTypes(dialog)->setCurrentIndex(file_type);
        emit FileTypes(dialog)->activated(file_type);
      }
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      PressOpen(dialog, typed);
    });
    Child<QAction>("O1")->trigger();
  }

  // Calls `act` at every progress report while a file is being processed
  // (the only place where events are handled during a run).
  void AtProgressReports(std::function<void()> act) {
    auto* timer = new QTimer(&window_);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [act = std::move(act)] {
      if (Busy == -1) act();
    });
    timer->start();
  }

  void SetUp() override { window_.show(); }

  TempDir dir_;
  QtFormView window_;
};

TEST_F(QtFormViewTest, ComponentsAtStart) {
  EXPECT_EQ(window_.windowTitle(), "Tobrisk");
  // The client area below the menu bar, fixed: the window cannot be resized.
  const QMenuBar* menu_bar = window_.menuBar();
  EXPECT_EQ(window_.width(), form1::kClientWidth);
  EXPECT_EQ(window_.height() - menu_bar->height(), form1::kClientHeight);
  EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
  EXPECT_EQ(window_.minimumSize(), window_.size());
  EXPECT_FALSE(window_.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window_.font().family(), form1::kFontName);
  EXPECT_EQ(window_.font().pixelSize(), form1::kFontPixelHeight);
  // The icon at every size it is drawn in, from the icon files built in.
  // The sizes are those the build installs (TOBRISK_ICON_SIZES).
  constexpr int kIconSizes[] = {TOBRISK_ICON_SIZES};
  QList<QSize> sizes;
  for (int size : kIconSizes) sizes.append(QSize(size, size));
  EXPECT_EQ(window_.windowIcon().availableSizes(), sizes);
  for (int size : kIconSizes) {
    QFile built_in(QStringLiteral(":/icons/tobrisk-%1.png").arg(size));
    QFile drawn(QStringLiteral(TOBRISK_ICONS_DIR "/tobrisk-%1.png").arg(size));
    ASSERT_TRUE(built_in.open(QIODevice::ReadOnly) && drawn.open(QIODevice::ReadOnly)) << size;
    EXPECT_EQ(built_in.readAll(), drawn.readAll()) << size;
  }

  // The menu bar: File with Open, and About on the bar itself.
  EXPECT_EQ(menu_bar->objectName(), "MainMenu1");
  const QList<QAction*> bar = menu_bar->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), "&File");
  ASSERT_NE(bar[0]->menu(), nullptr);
  EXPECT_EQ(bar[0]->menu()->objectName(), "F1");
  ASSERT_EQ(bar[0]->menu()->actions().size(), 1);
  EXPECT_EQ(bar[0]->menu()->actions()[0], Child<QAction>("O1"));
  EXPECT_EQ(Child<QAction>("O1")->text(), "&Open");
  EXPECT_EQ(bar[1], Child<QAction>("A1"));
  EXPECT_EQ(bar[1]->text(), "&About");
  EXPECT_EQ(bar[1]->menu(), nullptr);
  for (const char* item : {"O1", "A1"}) EXPECT_TRUE(Child<QAction>(item)->shortcut().isEmpty());

  // The log: read only, empty, both scroll bars, no wrapping, filling the
  // client area above the status bar.
  QPlainTextEdit* memo = Memo1();
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->size(), QSize(form1::kClientWidth, form1::kMemoHeight));
  EXPECT_EQ(memo->mapTo(&window_, QPoint(0, 0)), QPoint(0, menu_bar->height()));

  // The status bar along the bottom with its two panels and no size grip.
  QStatusBar* status_bar = window_.statusBar();
  EXPECT_EQ(status_bar->objectName(), "StatusBar1");
  EXPECT_FALSE(status_bar->isSizeGripEnabled());
  EXPECT_EQ(status_bar->geometry(), QRect(0, window_.height() - form1::kStatusBarHeight,
                                          form1::kClientWidth, form1::kStatusBarHeight));
  auto* version = Child<QLabel>("StatusBar1Panel0");
  auto* progress = Child<QLabel>("StatusBar1Panel1");
  EXPECT_EQ(version->text(), form1::kVersionPanelText);
  EXPECT_EQ(version->alignment(), Qt::AlignCenter);
  EXPECT_EQ(version->width(), form1::kVersionPanelWidth);
  EXPECT_EQ(progress->text(), form1::kProgressPanelStartText);
  EXPECT_EQ(progress->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_GT(progress->x(), version->geometry().right());
  EXPECT_GT(progress->geometry().right(), form1::kClientWidth - 12);
}

// A screen reader names the log and the status bar with its panels and
// says what each is: through the interfaces Qt's accessibility hands it.
TEST_F(QtFormViewTest, ScreenReadersNameTheLogAndTheStatusBar) {
  struct Named {
    QWidget* widget;
    const char* name;
    const char* description_begins;
  };
  const Named named[] = {
      {Memo1(), "Log", "What Tobrisk reports on each file it processes"},
      {window_.statusBar(), "Status bar", "The version of Tobrisk and the progress"},
      {Child<QLabel>("StatusBar1Panel0"), "Version", "The version of Tobrisk"},
      {Child<QLabel>("StatusBar1Panel1"), "Progress", "How far the file being processed"},
  };
  for (const Named& each : named) {
    SCOPED_TRACE(each.name);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(each.widget);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->text(QAccessible::Name), QString::fromLatin1(each.name));
    EXPECT_TRUE(seen->text(QAccessible::Description).startsWith(each.description_begins))
        << seen->text(QAccessible::Description).toStdString();
  }
  // The log's name is no stand-in for its text, which stays its value.
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(Memo1());
  ASSERT_NE(log->textInterface(), nullptr);
}

// The access keys as a user types them: Alt+A shows About; Alt+F opens
// File, where O chooses Open.
TEST_F(QtFormViewTest, AccessKeysReachAboutAndOpen) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  std::vector<SeenBox> boxes;
  WhenModal<QMessageBox>([&](QMessageBox* box) { AnswerBox(box, &boxes); });
  QTest::keyClick(&window_, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(boxes.size(), 1u);

  window_.activateWindow();  // the offscreen platform does not after a box
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  bool dialog_shown = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    dialog_shown = true;
    dialog->reject();
  });
  QTest::keyClick(&window_, Qt::Key_F, Qt::AltModifier);
  QMenu* file = Child<QMenu>("F1");
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000));
  QTest::keyClick(file, Qt::Key_O);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog_shown; }, 2000));
}

TEST_F(QtFormViewTest, DialogSettingsAndCancelChangesNothing) {
  WhenModal<QFileDialog>([](QFileDialog* dialog) {
    // Any name may be typed, and several files selected in the lists.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    for (const char* list : {"listView", "treeView"}) {
      auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(list));
      ASSERT_NE(view, nullptr) << list;
      EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection) << list;
    }
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"jpg (*.jpg *.jpeg)", "anyfile (*)"}));
    // Only the choices' names are shown; the first is selected.
    QComboBox* types = FileTypes(dialog);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(types->itemText(0), "jpg");
    EXPECT_EQ(types->itemText(1), "anyfile");
    EXPECT_TRUE(QApplication::activeModalWidget() == dialog);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  Child<QAction>("O1")->trigger();
  EXPECT_TRUE(Memo1()->toPlainText().isEmpty());
  EXPECT_EQ(ProgressPanel(), "Ready.");
}

TEST_F(QtFormViewTest, OneFileThroughTheDialog) {
  const std::string a = Photo("a.jpg");
  OpenAndChoose(QStringLiteral("a.jpg"));
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1));
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");
  EXPECT_EQ(Busy, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a_1.wav"));
}

// Typed in the order c, a, b, processed in that order, each after the
// summary of the one before; the dialog then proposes the first file, in
// its folder, with the file-type choice that was accepted.
TEST_F(QtFormViewTest, ThreeFilesThroughTheDialogAndWhatItRemembers) {
  const std::string c = Photo("c.jpg"), a = Photo("a.JPG"), b = Photo("b.jpeg");
  OpenAndChoose(QStringLiteral("\"c.jpg\" \"a.JPG\" \"b.jpeg\""), 1);
  Lines expected = PhotoLines(c, 1, 3);
  for (const Lines& more : {PhotoLines(a, 2, 3), PhotoLines(b, 3, 3)}) {
    expected.insert(expected.end(), more.begin(), more.end());
  }
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");

  WhenModal<QFileDialog>([this](QFileDialog* dialog) {
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir_.path().string());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "c.jpg");
    EXPECT_EQ(FileTypes(dialog)->currentText(), "anyfile");
    dialog->reject();
  });
  Child<QAction>("O1")->trigger();
  EXPECT_EQ(Log(), expected);  // a cancel adds nothing
}

// A name that is not valid in the file-name encoding (0xE9 0xFF after a
// run from the command line) is proposed with replacement characters;
// accepted as proposed, it runs the file it came from, byte for byte. The
// same text typed in another folder is a name of its own there.
TEST_F(QtFormViewTest, ProposalOfANameNotValidInTheEncodingRunsItsFile) {
  const std::string name = "caf\xe9\xff.jpg";
  Photo(name);
  std::filesystem::create_directory(dir_ / "other");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.path().string())));
  RunFromCommandLine(window_, {name});
  const std::string first_output = ::tobrisk::test_support::ReadFile(dir_ / "caf\xe9\xff_1.wav");

  QString proposal;
  WhenModal<QFileDialog>([this, &proposal](QFileDialog* dialog) {
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir_.path().string());
    proposal = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    EXPECT_TRUE(proposal.startsWith(u"caf") && proposal.endsWith(u".jpg") &&
                proposal.contains(QChar::ReplacementCharacter))
        << proposal.toStdString();
    PressOpen(dialog, proposal);
  });
  Child<QAction>("O1")->trigger();
  const Lines second_run = Log();
  ASSERT_EQ(second_run.size(), 10u);
  EXPECT_EQ(second_run[5],
            "-- PROCESSING: 1 of 1 : " + dir_.path().string() + "/" + proposal.toStdString());
  EXPECT_EQ(second_run[9], "SUCCESS: Wav files extracted: 1 from " + proposal.toStdString());
  EXPECT_EQ(::tobrisk::test_support::ReadFile(dir_ / "caf\xe9\xff_2.wav"), first_output);

  WhenModal<QFileDialog>([this, proposal](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString((dir_ / "other")));
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(proposal);
    PressOpen(dialog, proposal);
  });
  Child<QAction>("O1")->trigger();
  EXPECT_EQ(Log().back(),
            "FAILED: File " + (dir_ / "other") + "/" + proposal.toStdString() + " does not exist!");
  QDir::setCurrent(before);
}

// The same proposal made from a path with "." and ".." parts, relative or
// full: accepted unchanged, it is handed on as the full path without those
// parts, and still in the bytes of the name.
TEST_F(QtFormViewTest, ProposalWithDotPartsAcceptedAsIsIsHandedOnNormalisedAndByteTrue) {
  const std::string name = "caf\xe9\xff.jpg";
  const QString before = QDir::currentPath();
  int case_number = 0;
  for (const std::string& given : {std::string("./") + name, "sub/../" + name, std::string()}) {
    const std::string folder = dir_ / ("case" + std::to_string(++case_number));
    std::filesystem::create_directories(folder + "/sub");
    Photo(folder.substr(dir_.path().string().size() + 1) + "/" + name);
    std::string path = given;
    if (path.empty()) path.append(folder).append("/./sub/../").append(name);
    SCOPED_TRACE(path);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
    QtFormView started;
    started.show();
    QPlainTextEdit* memo = RunFromCommandLine(started, {path});

    QString proposal;
    WhenModal<QFileDialog>([&proposal](QFileDialog* dialog) {
      proposal = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      PressOpen(dialog, proposal);
    });
    started.findChild<QAction*>(QStringLiteral("O1"))->trigger();
    const QStringList log = memo->toPlainText().split(u'\n');
    ASSERT_EQ(log.size(), 11);
    EXPECT_EQ(log[5].toStdString(),
              "-- PROCESSING: 1 of 1 : " + folder + "/" + proposal.toStdString());
    EXPECT_EQ(::tobrisk::test_support::ReadFile(folder + "/caf\xe9\xff_2.wav"),
              ::tobrisk::test_support::ReadFile(folder + "/caf\xe9\xff_1.wav"));
  }
  QDir::setCurrent(before);
}

// A folder that the dialog cannot show, because its name is not valid in
// the file-name encoding or because it has been removed, is not where the
// dialog opens, so its file is not proposed there (where the same name
// could be another file): nothing is proposed.
TEST_F(QtFormViewTest, NothingIsProposedWhereTheDialogCannotShowTheFolder) {
  for (const char* folder : {"caf\xe9", "removed"}) {
    std::filesystem::create_directory(dir_ / folder);
    const std::string path = Photo(std::string(folder) + "/a.jpg");
    Photo("a.jpg");  // where the dialog might open instead
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.path().string())));
    QtFormView started;
    started.show();
    RunFromCommandLine(started, {path});
    if (std::string(folder) == "removed") std::filesystem::remove_all(dir_ / folder);
    WhenModal<QFileDialog>([folder](QFileDialog* dialog) {
      EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString(),
                "")
          << folder << ", opened in " << dialog->directory().absolutePath().toStdString();
      dialog->reject();
    });
    started.findChild<QAction*>(QStringLiteral("O1"))->trigger();
    QDir::setCurrent(before);
  }
}

// A file deleted after it was chosen gives only the missing-file line,
// and the run goes on with the next one.
TEST_F(QtFormViewTest, FileDeletedAfterTheDialogGivesItsLineAndTheRunGoesOn) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  OpenAndChoose(QStringLiteral("\"a.jpg\" \"b.jpg\""), -1, [a] { std::filesystem::remove(a); });
  Lines expected{"FAILED: File " + a + " does not exist!"};
  const Lines second = PhotoLines(b, 2, 2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");
}

// Each appended line scrolls the log down by one line: at the end the
// newest line is in view, and a log the user scrolled up moves one line.
TEST_F(QtFormViewTest, LogKeepsTheNewestLineInView) {
  QScrollBar* scroll = Memo1()->verticalScrollBar();
  for (int i = 0; i < 40; ++i) window_.AppendLogLine("line " + std::to_string(i));
  EXPECT_GT(scroll->maximum(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum());
  scroll->setValue(3);
  window_.AppendLogLine("one more");
  EXPECT_EQ(scroll->value(), 4);
  EXPECT_EQ(Log().back(), "one more");
}

TEST_F(QtFormViewTest, CloseIsRefusedAtAProgressReportAndCarriedOutAfterTheRun) {
  const std::string a = Photo("a.jpg");
  int refused = 0;
  AtProgressReports([&] {
    if (!window_.close() && window_.isVisible()) ++refused;
  });
  OpenAndChoose(QStringLiteral("a.jpg"));
  EXPECT_GT(refused, 20);                 // one at each progress report
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1));  // the run went on to its end
  EXPECT_TRUE(window_.isVisible());
  EXPECT_TRUE(window_.close());
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(QtFormViewTest, FailureOnTheSecondOfThreeShowsTheBoxAndEndsTheRun) {
  const std::string a = Photo("a.jpg"), c = Photo("c.jpg");
  const std::string b = dir_ / "b.jpg";
  WriteFile(b, Filler(900) + MakeChunk(5000, Filler(900)));  // claims more than follows
  std::vector<SeenBox> boxes;
  WhenModal<QMessageBox>([&](QMessageBox* box) { AnswerBox(box, &boxes); });
  OpenAndChoose(QStringLiteral("\"a.jpg\" \"b.jpg\" \"c.jpg\""));

  EXPECT_EQ(boxes,
            (std::vector<SeenBox>{{QMessageBox::Critical, "Tobrisk", "Stream read error.", 1}}));
  Lines expected = PhotoLines(a, 1, 3);
  expected.push_back("-- PROCESSING: 2 of 3 : " + b);
  EXPECT_EQ(Log(), expected);
  EXPECT_TRUE(ProgressPanel().startsWith("Working [")) << ProgressPanel().toStdString();
  // The cut chunk's output keeps all of it that the input holds.
  EXPECT_EQ(test_support::ReadFile(dir_ / "b_1.wav"), MakeChunk(5000, Filler(900)));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c_1.wav"));
  EXPECT_EQ(Busy, 0);
  EXPECT_TRUE(window_.close());  // the window is idle again
}

// A failure message is plain text, never markup, and gets its full stop
// by the same rule as everywhere.
TEST_F(QtFormViewTest, FailureBoxShowsTheMessageAsPlainText) {
  std::vector<SeenBox> boxes;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    AnswerBox(box, &boxes);
  });
  window_.ShowFailureBox("Tobrisk", "Cannot create file \"<b>x</b>\". Permission denied.");
  EXPECT_EQ(boxes,
            (std::vector<SeenBox>{{QMessageBox::Critical, "Tobrisk",
                                   "Cannot create file \"<b>x</b>\". Permission denied.", 1}}));
}

TEST_F(QtFormViewTest, AboutDuringARunIsShownAtAProgressReportAndTheScanResumes) {
  const std::string a = Photo("a.jpg", 3);
  std::vector<SeenBox> boxes;
  bool asked = false;
  AtProgressReports([&] {
    if (asked) return;
    asked = true;
    WhenModal<QMessageBox>([&](QMessageBox* box) { AnswerBox(box, &boxes); });
    Child<QAction>("A1")->trigger();
  });
  OpenAndChoose(QStringLiteral("a.jpg"));
  EXPECT_EQ(boxes,
            (std::vector<SeenBox>{{QMessageBox::Information, "Tobrisk", form1::kAboutText, 1}}));
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1, 3));
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");
}

// Names typed in the dialog need not exist: each is passed on, and the
// core writes its missing-input line for it, as on Windows.
TEST_F(QtFormViewTest, TypedNamesThatDoNotExistArePassedOn) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  const std::string missing = dir_ / "nothere.jpg";
  OpenAndType(QStringLiteral("\"a.jpg\" \"nothere.jpg\" \"b.jpg\""));
  Lines expected = PhotoLines(a, 1, 3);
  expected.push_back("FAILED: File " + missing + " does not exist!");
  const Lines third = PhotoLines(b, 3, 3);
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(Log(), expected);

  OpenAndType(QStringLiteral("nothere.jpg"));
  expected.push_back("FAILED: File " + missing + " does not exist!");
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");  // a missing file leaves it
}

// Several files chosen with the mouse in the dialog's list (a click, then
// Ctrl and a click) run in the order the dialog gives them, the order
// they were clicked in.
TEST_F(QtFormViewTest, FilesSelectedWithTheMouseInTheDialogsList) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  Photo("c.jpg");
  WhenModal<QFileDialog>([this](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(dir_.path().string()));
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_TRUE(list != nullptr && model != nullptr);
    const QString folder = QString::fromStdString(dir_.path().string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) == 3; }, 5000));
    const auto click = [&](const char* name, Qt::KeyboardModifiers keys) {
      const QModelIndex source = model->index(folder + u'/' + QString::fromLatin1(name));
      const QModelIndex shown = list->model() == model ? source : QModelIndex();
      QModelIndex row = shown;
      if (!row.isValid()) {  // the dialog sorts through a proxy model
        for (int i = 0; i < list->model()->rowCount(list->rootIndex()); ++i) {
          const QModelIndex candidate = list->model()->index(i, 0, list->rootIndex());
          if (candidate.data().toString() == QString::fromLatin1(name)) row = candidate;
        }
      }
      ASSERT_TRUE(row.isValid()) << name;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(row).center());
    };
    click("b.jpg", Qt::NoModifier);
    click("a.jpg", Qt::ControlModifier);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    if (dialog->isVisible()) dialog->reject();
  });
  Child<QAction>("O1")->trigger();
  Lines expected = PhotoLines(b, 1, 2);
  const Lines second = PhotoLines(a, 2, 2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Log(), expected);
}

TEST(QtCommandLineTest, PathsAreTheArgumentsAfterTheProgramsNameByteForByte) {
  const char* const argv[] = {"tobrisk-gui",           "a.jpg",       "",     "sub/b c.jpg",
                              "\xc3\xa9t\xc3\xa9.jpg", "caf\xe9.jpg", nullptr};
  EXPECT_EQ(CommandLineFiles(6, argv),
            (Lines{"a.jpg", "sub/b c.jpg", "\xc3\xa9t\xc3\xa9.jpg", "caf\xe9.jpg"}));
  EXPECT_TRUE(CommandLineFiles(1, argv).empty());
  EXPECT_TRUE(CommandLineFiles(0, argv).empty());
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Started with paths: once the window has been shown and painted they run
// as a selection, relative paths as given, a missing one with its line.
TEST_F(QtFormViewTest, PathsOfTheCommandLineRunOnceTheWindowIsPainted) {
  const std::string a = Photo("a.jpg");
  std::filesystem::create_directory(dir_ / "sub");
  WriteFile(dir_ / "sub/b.jpg", Filler(900) + MakeWave(8000, 1, 8, 100) + Filler(900));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.path().string())));

  QtFormView started;
  PaintCounter painted;
  started.installEventFilter(&painted);
  int paints_at_first_line = -1;
  auto* memo = started.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  QObject::connect(memo, &QPlainTextEdit::textChanged, [&] {
    if (paints_at_first_line < 0) paints_at_first_line = painted.paints;
  });
  started.OpenFilesWhenShown({"sub/b.jpg", "nothere.jpg", a});
  QCoreApplication::processEvents();
  EXPECT_TRUE(memo->toPlainText().isEmpty());  // not before it is shown
  started.show();
  Lines expected = PhotoLines("sub/b.jpg", 1, 3);
  expected.push_back("FAILED: File nothere.jpg does not exist!");
  const Lines third = PhotoLines(a, 3, 3);
  expected.insert(expected.end(), third.begin(), third.end());
  std::string expected_text;
  for (const std::string& line : expected) expected_text += line + "\n";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return memo->toPlainText().toStdString() == expected_text; }, 5000))
      << memo->toPlainText().toStdString();
  EXPECT_GT(paints_at_first_line, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sub/b_1.wav"));
  EXPECT_EQ(started.findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->text(), "DONE [100%]");
  QDir::setCurrent(before);
}

// Delivers a drag over the window as the platform does: its enter, and
// only when the enter was taken, its move and the drop. Returns whether
// the window took each of them.
struct DragAnswers {
  bool enter = false;
  bool move = false;
  bool drop = false;
  bool operator==(const DragAnswers&) const = default;
};

DragAnswers DragOnto(QWidget* window, const QList<QUrl>& urls, const QString& text = {}) {
  QMimeData mime;
  if (!urls.isEmpty()) mime.setUrls(urls);
  if (!text.isEmpty()) mime.setText(text);
  const QPoint middle = window->rect().center();
  DragAnswers answers;
  QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  answers.enter = enter.isAccepted();
  if (!answers.enter) return answers;
  QDragMoveEvent move(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  move.setAccepted(false);
  QApplication::sendEvent(window, &move);
  answers.move = move.isAccepted();
  if (!answers.move) return answers;
  QDropEvent drop(QPointF(middle), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QApplication::sendEvent(window, &drop);
  answers.drop = drop.isAccepted();
  return answers;
}

QUrl LocalUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

// Local files dropped on the window run as a selection, in the order
// dropped; the dialog then proposes the first of them. A remote URL and a
// drag without URLs are refused, as the drag's feedback shows, and run
// nothing.
TEST_F(QtFormViewTest, DroppedLocalFilesRunAsASelectionAndOthersAreRefused) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  const std::string missing = dir_ / "nothere.jpg";
  const DragAnswers refused{false, false, false};
  const struct {
    const char* what;
    QList<QUrl> urls;
    QString text;
  } refusals[] = {
      {"a remote URL", {QUrl(QStringLiteral("https://example.com/a.jpg"))}, {}},
      {"a file and a remote URL", {LocalUrl(a), QUrl(QStringLiteral("sftp://host/b.jpg"))}, {}},
      {"text only", {}, QString::fromStdString(a)},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(DragOnto(&window_, refusal.urls, refusal.text), refused) << refusal.what;
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(Memo1()->toPlainText().isEmpty());

  EXPECT_EQ(DragOnto(&window_, {LocalUrl(b), LocalUrl(missing), LocalUrl(a)}),
            (DragAnswers{true, true, true}));
  Lines expected = PhotoLines(b, 1, 3);
  expected.push_back("FAILED: File " + missing + " does not exist!");
  const Lines third = PhotoLines(a, 3, 3);
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Log() == expected; }, 5000));
  EXPECT_EQ(Log(), expected);

  WhenModal<QFileDialog>([this, b](QFileDialog* dialog) {
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir_.path().string());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "b.jpg");
    dialog->reject();
  });
  Child<QAction>("O1")->trigger();
}

// During a run a drag is refused, as File > Open is then: the run keeps
// its own file, and the dropped one is not processed.
TEST_F(QtFormViewTest, DropDuringARunIsRefused) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  std::vector<DragAnswers> answers;
  AtProgressReports([&] {
    if (answers.size() < 3) answers.push_back(DragOnto(&window_, {LocalUrl(b)}));
  });
  OpenAndChoose(QStringLiteral("a.jpg"));
  ASSERT_EQ(answers.size(), 3u);
  for (const DragAnswers& answer : answers) EXPECT_EQ(answer, (DragAnswers{false, false, false}));
  QTest::qWait(50);
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b_1.wav"));
  // Once the run is over the same drag is taken.
  EXPECT_EQ(DragOnto(&window_, {LocalUrl(b)}), (DragAnswers{true, true, true}));
}

// A drag that entered while the window took files and moves on after a
// run has started shows as refused at its moves, and its drop is refused.
TEST_F(QtFormViewTest, DragThatEnteredBeforeARunIsRefusedOnceTheRunStarted) {
  const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
  QMimeData mime;
  mime.setUrls({LocalUrl(b)});
  const QPoint middle = window_.rect().center();
  const auto moved = [&] {
    QDragMoveEvent move(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(&window_, &move);
    return move.isAccepted();
  };
  QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window_, &enter);
  ASSERT_TRUE(enter.isAccepted());
  ASSERT_TRUE(moved());
  std::vector<bool> moves;
  bool dropped = true;
  AtProgressReports([&] {
    if (moves.size() < 2) moves.push_back(moved());
    if (moves.size() == 2 && dropped) {
      QDropEvent drop(QPointF(middle), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      drop.setAccepted(false);
      QApplication::sendEvent(&window_, &drop);
      dropped = drop.isAccepted();
    }
  });
  OpenAndChoose(QStringLiteral("a.jpg"));
  EXPECT_EQ(moves, (std::vector<bool>{false, false}));
  EXPECT_FALSE(dropped);
  QTest::qWait(50);
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b_1.wav"));
}

// A library dropped as a folder: its pictures in three levels run as one
// selection, each folder's pictures in name order before its subfolders;
// neither its recordings, nor a text file that holds a chunk, nor what a
// link to a folder outside leads to is taken.
TEST_F(QtFormViewTest, DroppedFolderRunsThePicturesOfItsTreeAsOneSelection) {
  namespace fs = std::filesystem;
  for (const char* folder : {"lib/2019/trip", "outside"})
    fs::create_directories(dir_.path() / folder);
  const std::string ten = Photo("lib/IMG_10.jpg"), nine = Photo("lib/img_9.JPG");
  const std::string year = Photo("lib/2019/beach.jpeg"), trip = Photo("lib/2019/trip/sea.jpg");
  Photo("outside/far.jpg");
  const std::string memo = MakeWave(8000, 1, 8, 100);
  WriteFile(dir_ / "lib/memo.wav", memo);
  WriteFile(dir_ / "lib/notes.txt", "notes " + memo);
  fs::create_directory_symlink(dir_.path() / "outside", dir_.path() / "lib/2019/outside");
  fs::create_directory_symlink(dir_.path() / "lib", dir_.path() / "lib/2019/trip/loop");

  EXPECT_EQ(DragOnto(&window_, {LocalUrl(dir_ / "lib")}), (DragAnswers{true, true, true}));
  Lines expected;
  int index = 0;
  for (const std::string& picture : {nine, ten, year, trip}) {
    const Lines lines = PhotoLines(picture, ++index, 4);
    expected.insert(expected.end(), lines.begin(), lines.end());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return Log() == expected; }, 10000));
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");
  EXPECT_EQ(FolderContents(dir_.path() / "outside"),
            (std::map<std::string, std::string>{
                {"far.jpg", test_support::ReadFile(dir_ / "outside/far.jpg")}}));
  for (const char* never : {"lib/memo_1.wav", "lib/notes_1.wav"}) {
    EXPECT_FALSE(fs::exists(dir_ / never)) << never;
  }

  // A folder without pictures: one line, and the status bar stays.
  fs::create_directory(dir_.path() / "no pictures");
  WriteFile(dir_ / "no pictures/memo.wav", memo);
  EXPECT_EQ(DragOnto(&window_, {LocalUrl(dir_ / "no pictures")}), (DragAnswers{true, true, true}));
  expected.push_back("FAILED: Folder " + (dir_ / "no pictures") + " holds no JPEG pictures!");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Log() == expected; }, 5000));
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(ProgressPanel(), "DONE [100%]");
}

// The paths of the command line may name folders, relative ones as given.
TEST_F(QtFormViewTest, FolderOnTheCommandLineRunsItsPictures) {
  std::filesystem::create_directories(dir_.path() / "2019/trip");
  Photo("2019/b.jpg");
  Photo("2019/trip/a.jpg");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.path().string())));
  QtFormView started;
  started.OpenFilesWhenShown({"2019"});
  started.show();
  Lines expected = PhotoLines("2019/b.jpg", 1, 2);
  const Lines second = PhotoLines("2019/trip/a.jpg", 2, 2);
  expected.insert(expected.end(), second.begin(), second.end());
  std::string expected_text;
  for (const std::string& line : expected) expected_text += line + "\n";
  auto* memo = started.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return memo->toPlainText().toStdString() == expected_text; }, 5000))
      << memo->toPlainText().toStdString();
  QDir::setCurrent(before);
}

// Makes the permission checks of this thread those of an ordinary user
// (nobody, when the tests run as root) while it lives.
class OrdinaryUserFiles {
 public:
  OrdinaryUserFiles() {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() == 0 && nobody != nullptr) {
      setfsuid(nobody->pw_uid);
      changed_ = true;
    }
  }
  ~OrdinaryUserFiles() {
    if (changed_) setfsuid(0);
  }
  OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
  OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

 private:
  bool changed_ = false;
};

// A folder that may not be read ends the run before its first picture, in
// the failure box with the system's reason.
TEST_F(QtFormViewTest, DroppedFolderThatMayNotBeReadShowsTheFailureBox) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.path() / "lib/locked");
  Photo("lib/a.jpg");
  Photo("lib/locked/b.jpg");
  fs::permissions(dir_.path(), static_cast<fs::perms>(0755));
  fs::permissions(dir_.path() / "lib", static_cast<fs::perms>(0755));
  fs::permissions(dir_.path() / "lib/locked", fs::perms::none);
  std::vector<SeenBox> boxes;
  WhenModal<QMessageBox>([&](QMessageBox* box) { AnswerBox(box, &boxes); });
  {
    const OrdinaryUserFiles as_user;
    EXPECT_EQ(DragOnto(&window_, {LocalUrl(dir_ / "lib")}), (DragAnswers{true, true, true}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
  }
  EXPECT_EQ(boxes,
            (std::vector<SeenBox>{
                {QMessageBox::Critical, "Tobrisk",
                 "Cannot open folder \"" + (dir_ / "lib/locked") + "\". Permission denied.", 1}}));
  EXPECT_TRUE(Memo1()->toPlainText().isEmpty());
  EXPECT_EQ(ProgressPanel(), "Ready.");
  EXPECT_FALSE(fs::exists(dir_ / "lib/a_1.wav"));
  fs::permissions(dir_.path() / "lib/locked", fs::perms::owner_all);
}

// During a run a folder is refused as a file is.
TEST_F(QtFormViewTest, FolderDroppedDuringARunIsRefused) {
  std::filesystem::create_directory(dir_.path() / "lib");
  const std::string a = Photo("a.jpg");
  Photo("lib/b.jpg");
  std::vector<DragAnswers> answers;
  AtProgressReports([&] {
    if (answers.size() < 3) answers.push_back(DragOnto(&window_, {LocalUrl(dir_ / "lib")}));
  });
  OpenAndChoose(QStringLiteral("a.jpg"));
  ASSERT_EQ(answers.size(), 3u);
  for (const DragAnswers& answer : answers) EXPECT_EQ(answer, (DragAnswers{false, false, false}));
  QTest::qWait(50);
  EXPECT_EQ(Log(), PhotoLines(a, 1, 1));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lib/b_1.wav"));
}

}  // namespace
}  // namespace tobrisk
