// Takes the picture of the Linux window for the README: the real window on
// the offscreen platform after a run over the given pictures, started from
// the command line as `tobrisk-gui PICTURE...` starts it.
//   gui_screenshot OUTPUT.png PICTURE...
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/qt/qt_form_view.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gui_screenshot OUTPUT.png PICTURE...\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tobrisk::QtFormView window;
  std::vector<std::string> pictures(argv + 2, argv + argc);
  window.OpenFilesWhenShown(pictures);
  window.show();
  // The run is over when the last file has left its summary or its line.
  const auto* status = window.findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"));
  const QString last = QString::fromLocal8Bit(argv[argc - 1]);
  const bool done = QTest::qWaitFor(
      [&] {
        const QString log =
            window.findChild<QWidget*>(QStringLiteral("Memo1"))->property("plainText").toString();
        return log.contains(QLatin1String(" from ") + last.section(u'/', -1)) ||
               log.contains(QLatin1String("File ") + last + QLatin1String(" does not exist!"));
      },
      10000);
  QCoreApplication::processEvents();
  if (!done || status == nullptr) {
    std::fputs("the run did not end\n", stderr);
    return 1;
  }
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
