// Writes the program icon as a PNG file, for installing beside the desktop entry.
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/Pictures.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  if (!braidwell::ui::ProgramIconImage().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
