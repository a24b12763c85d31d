// The program's pictures, painted in code: the program icon, the About window's
// logo and its donation button.
#pragma once

#include <QImage>
#include <QPixmap>

class QPainter;

namespace braidwell::ui {

// The program icon, drawn on a 64 x 64 canvas (scale the painter for other
// sizes): a rounded tile with three braided strands, transparent around it.
void PaintProgramIcon(QPainter& painter);
// The program icon as a `size` x `size` picture, 64 by default. Needs no
// application object, so a build step can write it to a file.
[[nodiscard]] QImage ProgramIconImage(int size = 64);
// 80 x 80, the braid on a transparent background.
[[nodiscard]] QPixmap LogoPicture();
// 62 x 30: a "Donate" button, transparent around its rounded edge.
[[nodiscard]] QPixmap DonatePicture();

}  // namespace braidwell::ui
