// The About window.
#include "ui/AboutWindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "ui/Application.h"
#include "ui/BuildSettings.h"
#include "ui/ClickableLabel.h"
#include "ui/KeyPresses.h"
#include "ui/LayoutFit.h"
#include "ui/Pictures.h"
#include "ui/ReadableColour.h"

namespace braidwell::ui {
namespace {

// Hands an address to the desktop's web browser. A page that does not open is
// not reported: the link simply does nothing.
void OpenPage(const char* address) {
  static_cast<void>(QDesktopServices::openUrl(QUrl(QString::fromUtf8(address))));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                  bool bold) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

QStringList TFormAbout::UsageLines() {
  const QString rule(101, u'-');
  return {
      QStringLiteral("Usage : "),
      QStringLiteral("1) Use Palimor in order to create your streams that you want to join."),
      QStringLiteral("Example : "),
      QStringLiteral("MovieEN.sub - MovieEN.idx  (English)"),
      QStringLiteral("MovieIT.sub - MovieIT.idx  (Italian)"),
      QStringLiteral("MovieGR.sub - MovieGR.idx  (Greek)"),
      QStringLiteral("2) Press Load and choose MovieEN.idx, MovieIT.idx and MovieGR.idx"),
      QStringLiteral("3) Just press Mux"),
      rule,
      QStringLiteral("Command Line support :"),
#ifdef Q_OS_WIN
      QStringLiteral("Braidwell.exe Sub1.idx Sub2.idx ... Sub8.idx"),
      QStringLiteral("Example : "),
      QStringLiteral("\"C:\\Program Files\\Braidwell\\Braidwell.exe\" \"D:\\Movies\\MovieEN.idx\" "
                     "\"D:\\Movies\\MovieIT.idx\" \"D:\\Movies\\MovieGR.idx\""),
#else
      QStringLiteral("braidwell Sub1.idx Sub2.idx ... Sub8.idx"),
      QStringLiteral("Example : "),
      QStringLiteral("braidwell \"/media/movies/MovieEN.idx\" \"/media/movies/MovieIT.idx\" "
                     "\"/media/movies/MovieGR.idx\""),
#endif
      rule,
      QStringLiteral("*Tip 1: Braidwell muxes vobsubs generated with Palimor, with other "),
      QStringLiteral("programs is not officially supported."),
      QStringLiteral("*Tip 2: If you want to demux the muxed vobsubs with Braidwell use "),
      QStringLiteral("a VobSub demuxer, a tool that splits a muxed pair into one pair per "
                     "language (search the web for one)."),
      QString(),
      QStringLiteral("Special Thanks to : "),
      QStringLiteral("Mira Halloran, for beta testing every release."),
  };
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("About"));
  // A tool window: small title bar, close button only, above every other window.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  setFont(FormFont());
  setFixedSize(392, 456);

  LabelAbout = new QLabel(this);
  LabelAbout->setObjectName(QStringLiteral("LabelAbout"));
  LabelAbout->setGeometry(96, 8, 281, 73);
  LabelAbout->setWordWrap(true);
  LabelAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  ImageVorivo = new QLabel(this);
  ImageVorivo->setObjectName(QStringLiteral("ImageVorivo"));
  ImageVorivo->setGeometry(8, 8, 81, 81);
  ImageVorivo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImageVorivo->setPixmap(LogoPicture());

  Version = MakeLabel(this, "Version", "Current version :", 136, 104, true);
  LabelMadeBy = MakeLabel(this, "LabelMadeBy", "Made By : ", 8, 90, false);

  ImageDonate = new ClickableLabel(this);
  ImageDonate->setObjectName(QStringLiteral("ImageDonate"));
  ImageDonate->setGeometry(320, 415, 65, 33);
  ImageDonate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImageDonate->setPixmap(DonatePicture());
  ImageDonate->setCursor(Qt::PointingHandCursor);

  LabelVersion = MakeLabel(this, "LabelVersion", "1.9", 232, 104, true);

  LabelMadeByKorvane = new ClickableLabel(this);
  LabelMadeByKorvane->setObjectName(QStringLiteral("LabelMadeByKorvane"));
  LabelMadeByKorvane->setText(QStringLiteral("Korvane"));
  QFont link_font = LabelMadeByKorvane->font();
  link_font.setBold(true);
  link_font.setUnderline(true);
  LabelMadeByKorvane->setFont(link_font);
  ColourLink();
  LabelMadeByKorvane->setCursor(Qt::PointingHandCursor);
  LabelMadeByKorvane->move(56, 90);
  LabelMadeByKorvane->adjustSize();

  MemoAbout = new QPlainTextEdit(this);
  MemoAbout->setObjectName(QStringLiteral("MemoAbout"));
  MemoAbout->setGeometry(5, 120, 380, 289);
  MemoAbout->setPlainText(UsageLines().join(u'\n'));
  MemoAbout->setReadOnly(true);
  // Read-only, yet the keyboard still moves the caret and selects.
  MemoAbout->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  MemoAbout->setFocusPolicy(Qt::StrongFocus);
  MemoAbout->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette memo_palette = MemoAbout->palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    memo_palette.setColor(QPalette::Inactive, role, memo_palette.color(QPalette::Active, role));
  }
  MemoAbout->setPalette(memo_palette);

  ButtonVisitSite = new QPushButton(
      QStringLiteral("Visit the official site ") + QString::fromUtf8(kWebDomain), this);
  ButtonVisitSite->setObjectName(QStringLiteral("ButtonVisitSite"));
  ButtonVisitSite->setGeometry(8, 420, 165, 25);
  ButtonVisitSite->setAutoDefault(false);
  PressOnEnter(*ButtonVisitSite);

  ButtonCheckVersion = new QPushButton(QStringLiteral("Check for new version"), this);
  ButtonCheckVersion->setObjectName(QStringLiteral("ButtonCheckVersion"));
  ButtonCheckVersion->setGeometry(184, 420, 125, 25);
  ButtonCheckVersion->setCursor(Qt::PointingHandCursor);
  ButtonCheckVersion->setAutoDefault(false);
  PressOnEnter(*ButtonCheckVersion);

  setTabOrder(MemoAbout, ButtonVisitSite);
  setTabOrder(ButtonVisitSite, ButtonCheckVersion);

  FitToFont();

  connect(ButtonCheckVersion, &QPushButton::clicked, this, &TFormAbout::ButtonCheckVersionClick);
  connect(ImageDonate, &ClickableLabel::Clicked, this, &TFormAbout::ImageDonateClick);
  connect(ButtonVisitSite, &QPushButton::clicked, this, &TFormAbout::ButtonVisitSiteClick);
  connect(LabelMadeByKorvane, &ClickableLabel::Clicked, this, &TFormAbout::LabelMadeByKorvaneClick);
}

void TFormAbout::FitToFont() {
  // Labels that share a line: the one after moves right when the first runs long.
  MoveRight({LabelMadeByKorvane},
            LabelOverflow(*LabelMadeBy, LabelMadeByKorvane->x() - LabelMadeBy->x()));
  MoveRight({LabelVersion}, LabelOverflow(*Version, LabelVersion->x() - Version->x()));
  // Boxes of fixed size grow down to their text; what lies below moves down
  // with the window's bottom edge.
  GrowDown(*LabelAbout, LabelHeightForText(*LabelAbout, QString::fromLatin1(kAboutText)));
  GrowDown(*MemoAbout, MemoHeightForText(*MemoAbout));
  GrowFixedSize(*this, WidenButtonRow({ButtonVisitSite, ButtonCheckVersion, ImageDonate}), 0);
  memo_full_height_ = MemoAbout->height();
}

void TFormAbout::FitToScreen(const QRect& available) {
  // The frame is known once the window has been shown; a title bar's worth
  // of room is kept for it before.
  const int frame_height = std::max(frameGeometry().height() - height(),
                                    style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
  const int frame_width = frameGeometry().width() - width();
  const int full_height = height() - MemoAbout->height() + memo_full_height_;
  const int lines = MemoAbout->fontMetrics().lineSpacing();
  const int least_memo = 5 * lines + 2 * MemoAbout->frameWidth();
  const int memo_height =
      std::clamp(memo_full_height_ - (full_height + frame_height - available.height()), least_memo,
                 memo_full_height_);
  ResizeDown(*MemoAbout, memo_height);
  MemoAbout->setVerticalScrollBarPolicy(memo_height < memo_full_height_ ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
  // Centred, but never beyond an edge: the title bar and its close button
  // stay reachable.
  const QPoint centred = available.center() - rect().center();
  const int right = available.right() + 1 - (width() + frame_width);
  const int bottom = available.bottom() + 1 - (height() + frame_height);
  move(std::max(available.left(), std::min(centred.x(), right)),
       std::max(available.top(), std::min(centred.y(), bottom)));
}

void TFormAbout::ColourLink() {
  QPalette link_palette = LabelMadeByKorvane->palette();
  link_palette.setColor(QPalette::WindowText,
                        ReadableOnWindow(palette().color(QPalette::Link), palette()));
  LabelMadeByKorvane->setPalette(link_palette);
}

void TFormAbout::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && LabelMadeByKorvane != nullptr) ColourLink();
}

void TFormAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // a restore from the task bar is no new showing
  // The screen of the main window, which a hidden dialog shares.
  if (const QScreen* on = screen()) FitToScreen(on->availableGeometry());
  FormActivate();
}

void TFormAbout::FormActivate() {
  LabelAbout->setText(QString::fromLatin1(kAboutText));
  MemoAbout->setFocus();
}

void TFormAbout::LabelMadeByKorvaneClick() { OpenPage(kHomePageUrl); }

void TFormAbout::ButtonVisitSiteClick() { OpenPage(kProductPageUrl); }

void TFormAbout::ButtonCheckVersionClick() { OpenPage(kDownloadPageUrl); }

void TFormAbout::ImageDonateClick() { OpenPage(kDonationPageUrl); }

}  // namespace braidwell::ui
