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
#include <utility>

#include "ui/Application.h"
#include "ui/BuildSettings.h"
#include "ui/ClickableLabel.h"
#include "ui/DescribedControls.h"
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

const forms::Control& Described(std::string_view name) {
  return forms::FindControl(forms::AboutForm(), name);
}

QLabel* MakeLabel(QWidget* parent, std::string_view name) {
  const forms::Control& control = Described(name);
  auto* label = new QLabel(FormText(control.text), parent);
  Describe(*label, control);
  return label;
}

}  // namespace

QStringList TFormAbout::UsageLines() {
#ifdef Q_OS_WIN
  constexpr auto kStyle = forms::PathStyle::kWindows;
#else
  constexpr auto kStyle = forms::PathStyle::kPosix;
#endif
  QStringList lines;
  for (const std::string_view line : forms::UsageLines(kStyle)) lines << FormText(line);
  return lines;
}

TFormAbout::TFormAbout(QWidget* parent, commands::FailureReport report)
    : QDialog(parent), report_failure_(std::move(report)) {
  setObjectName(FormText(forms::AboutForm().name));
  setWindowTitle(FormText(forms::AboutForm().title));
  // A tool window: small title bar, close button only, above every other window.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  setFont(FormFont());
  setFixedSize(forms::AboutForm().width, forms::AboutForm().height);

  LabelAbout = new QLabel(this);
  Describe(*LabelAbout, Described("LabelAbout"));
  LabelAbout->setWordWrap(true);
  LabelAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  ImageVorivo = new QLabel(this);
  Describe(*ImageVorivo, Described("ImageVorivo"));
  ImageVorivo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImageVorivo->setPixmap(LogoPicture());

  Version = MakeLabel(this, "Version");
  LabelMadeBy = MakeLabel(this, "LabelMadeBy");

  ImageDonate = new ClickableLabel(this);
  Describe(*ImageDonate, Described("ImageDonate"));
  ImageDonate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImageDonate->setPixmap(DonatePicture());
  ImageDonate->setCursor(Qt::PointingHandCursor);
  ImageDonate->setFocusPolicy(Qt::StrongFocus);

  LabelVersion = MakeLabel(this, "LabelVersion");

  LabelMadeByKorvane = new ClickableLabel(this);
  LabelMadeByKorvane->setText(FormText(Described("LabelMadeByKorvane").text));
  // A link: underlined (the description makes it bold), sized to that text.
  QFont link_font = LabelMadeByKorvane->font();
  link_font.setUnderline(true);
  LabelMadeByKorvane->setFont(link_font);
  Describe(*LabelMadeByKorvane, Described("LabelMadeByKorvane"));
  ColourLink();
  LabelMadeByKorvane->setCursor(Qt::PointingHandCursor);
  LabelMadeByKorvane->setFocusPolicy(Qt::StrongFocus);

  MemoAbout = new QPlainTextEdit(this);
  Describe(*MemoAbout, Described("MemoAbout"));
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

  // The maker's web domain, a setting of the build, ends its text.
  ButtonVisitSite = new QPushButton(
      FormText(Described("ButtonVisitSite").text) + QString::fromUtf8(kWebDomain), this);
  Describe(*ButtonVisitSite, Described("ButtonVisitSite"));
  ButtonVisitSite->setAutoDefault(false);
  PressOnEnter(*ButtonVisitSite);

  ButtonCheckVersion = new QPushButton(FormText(Described("ButtonCheckVersion").text), this);
  Describe(*ButtonCheckVersion, Described("ButtonCheckVersion"));
  ButtonCheckVersion->setCursor(Qt::PointingHandCursor);
  ButtonCheckVersion->setAutoDefault(false);
  PressOnEnter(*ButtonCheckVersion);

  SetTabOrder(*this, forms::AboutForm());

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
  Guarded([&] {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && LabelMadeByKorvane != nullptr) ColourLink();
  });
}

void TFormAbout::showEvent(QShowEvent* event) {
  Guarded([&] {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new showing
    // The screen of the main window, which a hidden dialog shares.
    if (const QScreen* on = screen()) FitToScreen(on->availableGeometry());
    FormActivate();
  });
}

void TFormAbout::FormActivate() {
  Guarded([&] {
    LabelAbout->setText(QString::fromLatin1(kAboutText));
    // The keyboard's place shows from the start, as after a Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    MemoAbout->setFocus();
  });
}

void TFormAbout::LabelMadeByKorvaneClick() {
  Guarded([] { OpenPage(kHomePageUrl); });
}

void TFormAbout::ButtonVisitSiteClick() {
  Guarded([] { OpenPage(kProductPageUrl); });
}

void TFormAbout::ButtonCheckVersionClick() {
  Guarded([] { OpenPage(kDownloadPageUrl); });
}

void TFormAbout::ImageDonateClick() {
  Guarded([] { OpenPage(kDonationPageUrl); });
}

}  // namespace braidwell::ui
