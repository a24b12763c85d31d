// Text colours readable in any colour scheme.
#include "ui/ReadableColour.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace braidwell::ui {
namespace {

constexpr double kLeastContrast = 3.0;
constexpr int kBlendSteps = 10;

// One sRGB channel (0 to 1) as linear light.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Converts to RGB once, so a colour held in another spec is not converted per channel. The weights
// add up to 1, giving 0 for black and 1 for white.
double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

// Mixes the sRGB channel values as they stand, not as linear light; alpha is not carried over.
QColor Blend(const QColor& from, const QColor& to, double share_of_to) {
  const auto mix = [&](double a, double b) { return a + (b - a) * share_of_to; };
  return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                          static_cast<float>(mix(from.greenF(), to.greenF())),
                          static_cast<float>(mix(from.blueF(), to.blueF())));
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  // The lighter colour is always on top, so argument order does not matter. The 0.05 keeps the
  // divisor above zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background, const QColor& text) {
  if (ContrastRatio(wanted, background) >= kLeastContrast) return wanted;
  // Stops at nine tenths, because the tenth step would be `text` itself, returned below even if it
  // too misses the contrast.
  for (int step = 1; step < kBlendSteps; ++step) {
    const QColor blended = Blend(wanted, text, static_cast<double>(step) / kBlendSteps);
    if (ContrastRatio(blended, background) >= kLeastContrast) return blended.toRgb();
  }
  return text.toRgb();
}

QColor ReadableOnWindow(const QColor& wanted, const QPalette& palette) {
  return ReadableColour(wanted, palette.color(QPalette::Window),
                        palette.color(QPalette::WindowText));
}

}  // namespace braidwell::ui
