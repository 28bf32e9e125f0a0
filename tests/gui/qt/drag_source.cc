// A test tool, not a test: a small X window that starts a drag of the
// given files (as local file URLs) when the mouse is pressed on it, and
// ends when the drag is over. scripts/test-gui-win32.sh drives it with
// xdotool to drop files onto the Wine window, which Wine turns into the
// window's WM_DROPFILES.
//   drag_source X Y PATH...   (the window's top left corner on the screen)
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <utility>

namespace {

class DragSource final : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag_source"));
    setFixedSize(80, 80);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("drag_source: %s\n", action == Qt::IgnoreAction ? "refused" : "dropped");
    std::fflush(stdout);
    QApplication::quit();
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() < 4) {
    std::fputs("usage: drag_source X Y PATH...\n", stderr);
    return 2;
  }
  QList<QUrl> urls;
  for (qsizetype i = 3; i < arguments.size(); ++i)
    urls.push_back(QUrl::fromLocalFile(arguments[i]));
  DragSource source(urls);
  source.move(arguments[1].toInt(), arguments[2].toInt());
  source.show();
  return QApplication::exec();
}
