// tobrisk-gui: shows the main window, centred, runs the paths of its
// command line as a selection, and runs the event loop until the window
// has been closed. Exit code 0.
#include <QApplication>
#include <QScreen>

#include "platform/posix/signal_dispositions.h"
#include "gui/form1_description.h"
#include "gui/qt/qt_form_view.h"

namespace tobrisk {

int Project1(int& argc, char** argv) {
  SetSignalDispositions();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tobrisk-gui"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(form1::kTitle));
  QApplication::setDesktopFileName(QStringLiteral("tobrisk-gui"));

  QtForm1 Form1;
  QApplication::setWindowIcon(Form1.windowIcon());  // for the boxes and the dialog too
  Form1.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = Form1.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Form1.move(frame.topLeft());
  }
  // QApplication has taken its own options (-platform, -style...) out of
  // argc and argv; the rest are paths, run once the window has been
  // painted.
  Form1.OpenFilesWhenShown(CommandLineFiles(argc, argv));
  Form1.show();
  QApplication::exec();
  return 0;
}

}  // namespace tobrisk

int main(int argc, char** argv) { return tobrisk::Project1(argc, argv); }
