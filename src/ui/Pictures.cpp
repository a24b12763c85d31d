// The program's pictures, painted in code so that no binary image lives in the
// source tree.
#include "ui/Pictures.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <array>
#include <cmath>
#include <numbers>

namespace braidwell::ui {
namespace {

// Three strands, each a sine wave shifted by a third of a period, drawn back to
// front so that they seem to cross over and under one another.
void PaintBraid(QPainter& painter, const QRectF& box, qreal strand_width) {
  const std::array<QColor, 3> colours = {QColor(0xd9, 0x3a, 0x2b), QColor(0x2b, 0x7b, 0xd9),
                                         QColor(0x3a, 0xb0, 0x4f)};
  // 64 steps make 65 points, both ends included, close enough together for the straight pieces to
  // pass for a curve.
  const int steps = 64;
  for (int strand = 0; strand < 3; ++strand) {
    QPainterPath path;
    for (int step = 0; step <= steps; ++step) {
      const qreal t = static_cast<qreal>(step) / steps;
      // Each strand runs through one and a half periods from top to bottom. The 3.0 matters: an
      // integer division would give 0 for all three strands and lay them on top of one another.
      const qreal phase = 2 * std::numbers::pi * (1.5 * t + strand / 3.0);
      // Swings 0.32 of the width to either side of the middle. In the icon's box, 44 wide from 10,
      // x runs from 17.92 to 46.08, which leaves room for the stroke.
      const QPointF point(box.left() + box.width() * (0.5 + 0.32 * std::sin(phase)),
                          box.top() + box.height() * t);
      if (step == 0) {
        path.moveTo(point);
      } else {
        path.lineTo(point);
      }
    }
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), strand_width + 2, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colours[strand], strand_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
  }
}

}  // namespace

// Changes the painter's antialiasing, pen and brush and does not restore them.
void PaintProgramIcon(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient tile(0, 0, 0, 64);
  tile.setColorAt(0, QColor(0xfa, 0xf3, 0xe0));
  tile.setColorAt(1, QColor(0xe0, 0xd2, 0xb0));
  painter.setPen(QPen(QColor(0x70, 0x60, 0x40), 2));
  painter.setBrush(tile);
  // The pen, 2 wide, is centred on the edge, so the outline covers 1 to 63 and stays inside the
  // canvas.
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  PaintBraid(painter, QRectF(10, 8, 44, 48), 5);
}

QImage ProgramIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // At size 32 the factor is 0.5, and the drawing code keeps its 64 x 64 coordinates.
  painter.scale(size / 64.0, size / 64.0);
  PaintProgramIcon(painter);
  return image;
}

// Unlike ProgramIconImage, this makes a QPixmap, which needs a running QGuiApplication.
QPixmap LogoPicture() {
  QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintBraid(painter, QRectF(8, 4, 64, 72), 7);
  painter.end();
  return QPixmap::fromImage(image);
}

QPixmap DonatePicture() {
  // Transparent around the button, so that it sits on any window background.
  QImage image(62, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient face(0, 0, 0, 30);
  face.setColorAt(0, QColor(0xff, 0xe0, 0x80));
  face.setColorAt(1, QColor(0xf0, 0xa8, 0x20));
  painter.setPen(QPen(QColor(0xa0, 0x60, 0x00), 1));
  painter.setBrush(face);
  // The half-pixel offset puts the 1-pixel outline squarely on whole pixels: centred on 1.5, it
  // covers 1 to 2.
  painter.drawRoundedRect(QRectF(1.5, 1.5, 59, 27), 12, 12);
  QFont font(QStringLiteral("Sans Serif"));
  // In pixels, not points, so that the word keeps its size in the fixed 62 x 30 picture at any
  // screen resolution.
  font.setPixelSize(12);
  font.setBold(true);
  font.setItalic(true);
  painter.setFont(font);
  painter.setPen(QColor(0x10, 0x2a, 0x6a));
  painter.drawText(QRectF(0, 0, 62, 30), Qt::AlignCenter, QStringLiteral("Donate"));
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace braidwell::ui
