// tobrisk-gui: shows the main window, centred, runs the paths of its
// command line as a selection, and runs the event loop until the window
// has been closed. Exit code 0; 1 when it cannot start because a closed
// standard descriptor could not be opened on /dev/null.
#include <QApplication>
#include <QScreen>

#include "gui/form1_description.h"
#include "gui/qt/command_line_files.h"
#include "gui/qt/qt_form_view.h"
#include "platform/posix/signal_dispositions.h"
#include "platform/posix/standard_descriptors.h"

namespace tobrisk {

int Project1(int argc, char** argv) {
  // Before anything is opened: otherwise the X connection or a file could
  // take a closed descriptor 2, and Qt's warnings would be written into it.
  if (!OpenStandardDescriptors()) return 1;
  SetSignalDispositions();
  // Every argument after the program's name is a path, so Qt is given the
  // name only and takes its settings from the environment
  // (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE, DISPLAY...); it keeps a reference
  // to its argc for as long as it runs.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  QApplication::setApplicationName(QStringLiteral("tobrisk-gui"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(form1::kTitle));
  QApplication::setDesktopFileName(QStringLiteral("tobrisk-gui"));

  QtFormView Form1;
  QApplication::setWindowIcon(Form1.windowIcon());  // for the boxes and the dialog too
  Form1.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = Form1.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Form1.move(frame.topLeft());
  }
  // The paths run once the window has been painted.
  Form1.OpenFilesWhenShown(CommandLineFiles(argc, argv));
  Form1.show();
  QApplication::exec();
  return 0;
}

}  // namespace tobrisk

int main(int argc, char** argv) { return tobrisk::Project1(argc, argv); }
