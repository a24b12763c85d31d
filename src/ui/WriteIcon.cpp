// Writes the program icon for the desktop's icon theme: a PNG picture at each
// size the hicolor theme lists and a scalable SVG, in the theme's folder layout
// (<size>x<size>/apps/braidwell.png, scalable/apps/braidwell.svg).
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/Pictures.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteSvg(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(64, 64));
  svg.setViewBox(QRect(0, 0, 64, 64));
  svg.setTitle(QStringLiteral("Braidwell"));
  svg.setDescription(QStringLiteral("The Braidwell program icon"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  // The generator writes the painter's font into every group; a font sized in
  // points keeps that valid, though the icon draws no text.
  QFont font = painter.font();
  font.setPointSize(8);
  painter.setFont(font);
  braidwell::ui::PaintProgramIcon(painter);
  return painter.end();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  for (const int size : kSizes) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString path = theme.filePath(folder + QStringLiteral("/braidwell.png"));
    if (!theme.mkpath(folder) || !braidwell::ui::ProgramIconImage(size).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString svg = theme.filePath(QStringLiteral("scalable/apps/braidwell.svg"));
  if (!theme.mkpath(QStringLiteral("scalable/apps")) || !WriteSvg(svg)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(svg));
    return 1;
  }
  return 0;
}
