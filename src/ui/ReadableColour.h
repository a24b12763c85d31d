// Text colours that stay readable in any colour scheme: a colour the window
// wants for its meaning (a link, a warning), moved toward the scheme's own text
// colour where it would not stand out from the background.
#pragma once

#include <QColor>

class QPalette;

namespace braidwell::ui {

// The contrast ratio of two colours by their relative luminance, from 1 (the
// same) to 21 (black on white), as accessibility guidelines measure it.
[[nodiscard]] double ContrastRatio(const QColor& first, const QColor& second);

// `wanted` when its contrast with `background` is at least 3 to 1 (the least
// those guidelines allow for bold text and controls); otherwise the first
// blend of it with `text`, in tenths, that reaches that contrast, or `text`.
[[nodiscard]] QColor ReadableColour(const QColor& wanted, const QColor& background,
                                    const QColor& text);

// ReadableColour of `wanted` on the palette's window background, blended
// toward its window text.
[[nodiscard]] QColor ReadableOnWindow(const QColor& wanted, const QPalette& palette);

}  // namespace braidwell::ui
