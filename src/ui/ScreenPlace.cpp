// Windows placed over their owners and kept on the screen.
#include "ui/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace braidwell::ui {

QMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inside = window.geometry();
  const QMargins measured(inside.left() - frame.left(), inside.top() - frame.top(),
                          frame.right() - inside.right(), frame.bottom() - inside.bottom());
  if (window.isVisible() && measured.top() > 0) return measured;
  // Not shown yet, or a platform that draws no frame: room for one all the same.
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
  return {4, std::max(measured.top(), title), 4, 4};
}

QRect WorkAreaOf(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void PlaceWithin(QWidget& window, const QRect& over, const QRect& work) {
  const QMargins frame = FrameOf(window);
  const int outer_width = window.width() + frame.left() + frame.right();
  const int outer_height = window.height() + frame.top() + frame.bottom();
  // The frame's top left corner, centred over `over`.
  int left = over.center().x() + 1 - outer_width / 2;
  int top = over.center().y() + 1 - outer_height / 2;
  left = std::max(work.left(), std::min(left, work.right() + 1 - outer_width));
  top = std::max(work.top(), std::min(top, work.bottom() + 1 - outer_height));
  // move() places the frame's corner for a top-level window.
  window.move(left, top);
}

void ShrinkToWorkArea(QWidget& window) {
  const QRect work = WorkAreaOf(window);
  if (work.isEmpty()) return;
  const QMargins frame = FrameOf(window);
  window.resize(std::min(window.width(), work.width() - frame.left() - frame.right()),
                std::min(window.height(), work.height() - frame.top() - frame.bottom()));
}

void PlaceOverOwner(QWidget& window, const QWidget* owner) {
  const QRect work = WorkAreaOf(owner != nullptr ? *owner : window);
  if (work.isEmpty()) return;
  PlaceWithin(window, owner != nullptr ? owner->frameGeometry() : work, work);
}

}  // namespace braidwell::ui
