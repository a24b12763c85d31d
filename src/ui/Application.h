// The program's identity (title, maker, version, icon) and the font its windows use.
#pragma once

#include <QFont>

class QApplication;

namespace braidwell::ui {

// The application title, which is also the caption of every message and error box.
inline constexpr char kApplicationTitle[] = "Braidwell";

// Sets the title "Braidwell", the organisation "Korvane", the version and the
// program icon on the application object, and makes the forms' font the font
// of every window, box, dialog and tooltip.
void SetApplicationIdentity(QApplication& application);

// "MS Sans Serif", 11 pixels high, with the nearest fonts of this system behind it.
[[nodiscard]] QFont FormFont();

}  // namespace braidwell::ui
