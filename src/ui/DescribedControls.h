// Qt widgets made and placed from the forms description (src/forms).
#pragma once

#include <QString>
#include <string_view>

#include "forms/Forms.h"

class QWidget;

namespace braidwell::ui {

// A text of the description as Qt holds it.
[[nodiscard]] QString FormText(std::string_view text);

// Gives `widget` the control's name, place (or only its top-left corner when
// the size follows the text), tooltip, weight and first visibility.
void Describe(QWidget& widget, const forms::Control& control);

// Chains the named children of `form_widget` in the description's tab order.
void SetTabOrder(QWidget& form_widget, const forms::Form& form);

}  // namespace braidwell::ui
