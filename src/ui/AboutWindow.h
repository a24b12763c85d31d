// The About window: what Braidwell is for, how to use it, its version, its
// maker, and four links to the maker's web pages.
#pragma once

#include <QDialog>
#include <utility>

#include "commands/HandlerGuard.h"
#include "forms/Forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace braidwell::ui {

class ClickableLabel;

// The text FormActivate puts on the label at the top.
inline constexpr const char* kAboutText = forms::kAboutText.data();

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  // Created hidden; shown modally by the main window's "About" button. What
  // its handlers throw goes to `report`, the main window's error report.
  TFormAbout(QWidget* parent, commands::FailureReport report);

  // The 21 lines of the usage text; the command-line lines name the program
  // and example paths as the running platform writes them.
  [[nodiscard]] static QStringList UsageLines();

 protected:
  // Fits the window to the screen and centres it there, then runs FormActivate.
  void showEvent(QShowEvent* event) override;
  // The link's colour follows the colour scheme.
  void changeEvent(QEvent* event) override;

 private slots:
  void ButtonCheckVersionClick();
  void ImageDonateClick();
  void ButtonVisitSiteClick();
  void FormActivate();
  void LabelMadeByKorvaneClick();

 private:
  // Makes room for texts that the font in use draws wider or taller than the
  // layout's places.
  void FitToFont();
  // Makes the window, with its frame, no taller than `available` by making
  // the usage text box shorter (down to five lines; it then scrolls), and
  // moves it to the middle of `available`, no part of it beyond an edge.
  void FitToScreen(const QRect& available);
  // The palette's link colour, made readable on its background.
  void ColourLink();
  // Every entry from Qt into the window goes through here (commands::RunHandler).
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept {
    commands::RunHandler(report_failure_, std::forward<Handler>(handler));
  }

  const commands::FailureReport report_failure_;

  QLabel* LabelAbout = nullptr;
  QLabel* ImageVorivo = nullptr;
  QPlainTextEdit* MemoAbout = nullptr;
  QLabel* Version = nullptr;
  QLabel* LabelMadeBy = nullptr;
  QPushButton* ButtonVisitSite = nullptr;
  QPushButton* ButtonCheckVersion = nullptr;
  ClickableLabel* ImageDonate = nullptr;
  QLabel* LabelVersion = nullptr;
  ClickableLabel* LabelMadeByKorvane = nullptr;
  // The height at which the usage text box shows every line without scrolling.
  int memo_full_height_ = 0;
};

}  // namespace braidwell::ui
