// Where a window goes on its screen: over the window that owns it, with its
// title bar and edges inside the screen's work area.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace braidwell::ui {

// The frame the window system draws round `window` (title bar, edges): as
// measured once it has been shown, and before that a title bar's height
// above and a few pixels on the other sides.
[[nodiscard]] QMargins FrameOf(const QWidget& window);

// The work area (the screen less its task bars) of the screen `window` is on,
// or of the primary screen; empty when there is no screen.
[[nodiscard]] QRect WorkAreaOf(const QWidget& window);

// Moves `window` so that it is centred over `over` (in global coordinates),
// then back inside `work` as far as its frame allows: the title bar is never
// above or left of the work area. A window larger than `work` keeps its top
// left corner inside it.
void PlaceWithin(QWidget& window, const QRect& over, const QRect& work);

// Makes a resizable `window` no larger than the work area of its screen, its
// frame included.
void ShrinkToWorkArea(QWidget& window);

// Centres `window` over `owner`'s frame, or over the work area when there is
// no owner, inside the work area of `window`'s screen.
void PlaceOverOwner(QWidget& window, const QWidget* owner);

}  // namespace braidwell::ui
