// The program's identity and the font its windows use.
#include "ui/Application.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QToolTip>

#include "core/Version.h"
#include "ui/Pictures.h"

namespace braidwell::ui {

void SetApplicationIdentity(QApplication& application) {
  // Only the name is set, not a display name: Qt would append a display name to
  // every window title.
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setOrganizationName(QStringLiteral("Korvane"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("braidwell"));
  application.setWindowIcon(QIcon(QPixmap::fromImage(ProgramIconImage())));
  // Boxes, the open dialog and tooltips are drawn in the forms' font too, not
  // in whatever the system's default resolves to (a monospaced font, where
  // only Liberation is installed). Tooltips may have a font of their own
  // from the desktop's theme, so they are set apart.
  QApplication::setFont(FormFont());
  QToolTip::setFont(FormFont());
}

QFont FormFont() {
  QFont font;
  // The window was laid out for MS Sans Serif. Liberation Sans, which the
  // program's package brings along, has the metrics of Arial and comes closest
  // where it is missing; the windows make room for any other font too.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace braidwell::ui
