// tobrisk-gui: shows the main window, centred, and runs the event loop
// until the window has been closed. Exit code 0.
#include <QApplication>
#include <QIcon>
#include <QScreen>

#include "gui/form1_description.h"
#include "gui/qt/qt_form_view.h"

namespace tobrisk {

int Project1(int& argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tobrisk-gui"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(form1::kTitle));
  QApplication::setDesktopFileName(QStringLiteral("tobrisk-gui"));
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    icon.addFile(QStringLiteral(":/icons/tobrisk-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  QtForm1 Form1;
  Form1.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = Form1.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Form1.move(frame.topLeft());
  }
  Form1.show();
  QApplication::exec();
  return 0;
}

}  // namespace tobrisk

int main(int argc, char** argv) { return tobrisk::Project1(argc, argv); }
