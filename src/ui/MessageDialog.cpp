// The program's own message box.
#include "ui/MessageDialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/ScreenPlace.h"

namespace braidwell::ui {
namespace {

constexpr int kTabWidth = 8;

}  // namespace

// Columns count QChar units, not pixels, so the tab stops line up exactly only in a fixed-pitch
// font. The whole text is decoded before the walk, so a multi-byte character is never split.
QString MessageDialog::DisplayText(std::string_view text) {
  const QString decoded = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  QString shown;
  int column = 0;
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    const QChar c = decoded[i];
    if (c == u'\r' || c == u'\n') {
      // CR LF is one line end.
      if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') ++i;
      shown += u'\n';
      column = 0;
    } else if (c == u'\t') {
      // A tab fills at least one column: at column 3 it becomes 5 blanks, at column 8 a full 8.
      const int blanks = kTabWidth - column % kTabWidth;
      shown += QString(blanks, u' ');
      column += blanks;
    } else {
      shown += c;
      ++column;
    }
  }
  return shown;
}

MessageDialog::MessageDialog(std::string_view text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MessageBox"));
  setWindowTitle(QCoreApplication::applicationName());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);

  auto* label = new QLabel(DisplayText(text), this);
  label->setObjectName(QStringLiteral("MessageText"));
  // Left to detect the format itself, QLabel could take a message containing tags for rich text
  // and hide them.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // As wide as the longest line, but never wider than half the screen.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const int limit = screen != nullptr ? screen->availableGeometry().width() / 2 : 400;
  const QFontMetrics metrics(label->font());
  int widest = 0;
  // DisplayText has left a line feed as the only line end, so this split finds each line.
  for (const QString& line : label->text().split(u'\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  // On a work area 1920 pixels wide the limit is 960, and longer lines wrap there; an empty text
  // still gets a width of 2.
  label->setFixedWidth(std::clamp(widest + 2, 1, limit));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);  // Enter; Esc rejects, which closes the box just the same
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  // The dialog keeps to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(14);
  // A text taller than the screen leaves room for the frame and the button,
  // and scrolls.
  const int room = screen != nullptr ? screen->availableGeometry().height() - 160 : 0;
  // A work area 1040 pixels high leaves 880 for the text. Without a screen, room is 0 and the text
  // is shown unscrolled.
  if (room > 0 && label->heightForWidth(label->width()) > room) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("MessageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(label);
    // The scroll bar's width is added to the label's; otherwise the bar would cover the line ends,
    // which cannot be scrolled to sideways.
    scroll->setFixedSize(label->width() + scroll->verticalScrollBar()->sizeHint().width(), room);
    layout->addWidget(scroll);
  } else {
    layout->addWidget(label);
  }
  layout->addLayout(buttons);

  adjustSize();
}

void MessageDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as on restoring a minimised window;
  // placing the box again then would undo a move by the user.
  if (!event->spontaneous()) PlaceOverOwner(*this, parentWidget());
}

}  // namespace braidwell::ui
