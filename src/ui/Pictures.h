// The program's pictures, painted in code: the program icon, the About window's
// logo and its donation button.
#pragma once

#include <QImage>
#include <QPixmap>

namespace braidwell::ui {

// 64 x 64, transparent around a rounded tile with three braided strands. Needs
// no application object, so a build step can write it to a file.
[[nodiscard]] QImage ProgramIconImage();
// 80 x 80, the braid on a transparent background.
[[nodiscard]] QPixmap LogoPicture();
// 62 x 30, opaque: a "Donate" button.
[[nodiscard]] QPixmap DonatePicture();

}  // namespace braidwell::ui
