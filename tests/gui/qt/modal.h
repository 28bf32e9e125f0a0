// Acting in a modal dialog or box the way a user would: a timer waits
// until a widget of the given type is the active modal widget, then hands
// it to the test, once.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace tobrisk::test_support {

template <typename Widget>
void WhenModal(std::function<void(Widget*)> act) {
  auto* timer = new QTimer(QApplication::instance());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
    if (widget == nullptr || !widget->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(widget);
  });
  timer->start();
}

}  // namespace tobrisk::test_support
