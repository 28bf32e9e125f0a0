// Takes the picture of the Linux window for the README: the real window on
// the offscreen platform after a run over the given pictures, chosen in
// the real file dialog as a user would.
//   gui_screenshot OUTPUT.png PICTURE...
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "gui/qt/qt_form_view.h"
#include "tests/gui/qt/modal.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gui_screenshot OUTPUT.png PICTURE...\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tobrisk::QtForm1 window;
  window.show();

  QString typed;
  for (int i = 2; i < argc; ++i) {
    typed += QLatin1Char('"') + QFileInfo(QString::fromLocal8Bit(argv[i])).fileName() +
             QLatin1String("\" ");
  }
  const QString folder = QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath();
  tobrisk::testing::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed.trimmed());
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    if (dialog->isVisible()) dialog->reject();
  });
  window.findChild<QAction*>(QStringLiteral("O1"))->trigger();
  QCoreApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
