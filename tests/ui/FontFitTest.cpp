// The windows under the font in use: no text overlaps another or is cut off,
// and a box grows only as far as its text needs. CTest runs these tests (and
// the layout tests) once more under each font the windows must hold for,
// Liberation Sans and DejaVu Sans alone, naming it in BRAIDWELL_TEST_FONT.
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>
#include <climits>
#include <cstdlib>

#include "io/IoError.h"
#include "ui/AboutWindow.h"
#include "ui/LayoutFit.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Where a control draws, in its window's coordinates: the text of a label
// that takes the width of its text, the band of a group box above its inside,
// the whole of anything else.
struct Part {
  QString name;
  QRect rect;
};

std::vector<Part> PartsOf(const QWidget& window) {
  std::vector<Part> parts;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || control->window() != &window) {
      continue;
    }
    QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      if (!label->wordWrap() && label->pixmap().isNull()) {
        rect.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
      }
    } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
      rect.setHeight(group->contentsRect().top());
    }
    parts.push_back({name, rect});
  }
  return parts;
}

// No two parts of the window overlap, and each lies wholly inside it.
void ExpectNoOverlap(const QWidget& window) {
  const std::vector<Part> parts = PartsOf(window);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].name.toStdString());
    EXPECT_TRUE(window.rect().contains(parts[i].rect)) << "cut off by the window's edge";
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(parts[i].rect.intersects(parts[j].rect))
          << "overlaps " << parts[j].name.toStdString();
    }
  }
}

// Every button shows its whole text inside its frame; one that had to grow
// for it is not much wider than its text.
void ExpectButtonsShowTheirTexts(const QWidget& window, const std::map<QString, int>& designed) {
  for (const auto* button : window.findChildren<QPushButton*>()) {
    if (button->window() != &window || !designed.contains(button->objectName())) continue;
    SCOPED_TRACE(button->objectName().toStdString());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    const int text = button->fontMetrics().horizontalAdvance(ui::ShownButtonText(button->text()));
    EXPECT_LE(text, room);
    EXPECT_GE(button->width(), designed.at(button->objectName()));
    if (button->width() > designed.at(button->objectName())) {
      EXPECT_LT(room - text, 2 * button->fontMetrics().horizontalAdvance(u' ') + 2);
    }
  }
}

void ExpectTheTestFont(const QWidget& window) {
  if (const char* font = std::getenv("BRAIDWELL_TEST_FONT")) {
    EXPECT_EQ(QFontInfo(window.font()).family(), QString::fromLatin1(font));
  }
}

using FontFitTest = MainWindowTest;

TEST_F(FontFitTest, MainWindowShowsEveryTextWhole) {
  ExpectTheTestFont(form_);
  EXPECT_EQ(form_.size(), QSize(406, 401)) << "no text here needs more room than the form gives";
  auto* list = Control<QWidget>(form_, "ListBoxInputVobsubs");
  auto* group = Control<QGroupBox>(form_, "GroupBoxVobsub");
  EXPECT_TRUE(group->contentsRect().contains(list->geometry())) << "the list lies in the frame";
  ExpectButtonsShowTheirTexts(form_, {{"ButtonLoadVobsubs", 65},
                                      {"ButtonRemoveSelectedVobsub", 105},
                                      {"ButtonMoveUp", 85},
                                      {"ButtonMoveDown", 85},
                                      {"ButtonEdit", 75},
                                      {"ButtonRemoveAll", 75},
                                      {"ButtonSaveAs", 90},
                                      {"ButtonMux", 90},
                                      {"ButtonAbout", 90}});
  Control<QLabel>(form_, "LabelWarning")->show();
  // The status line with its widest numbers, and each stage of a mux.
  for (const char* status :
       {"Nothing to do", "Total vobsub files loaded : 99 - total subtitles : 99/99",
        "Muxing *.SUB...", "Subtitles muxed now wait for the idx generation", "IDX Generated",
        "Sub fixing...", "All Done"}) {
    SCOPED_TRACE(status);
    form_.SetStatusText(status);
    ExpectNoOverlap(form_);
  }
}

TEST_F(FontFitTest, AboutWindowShowsEveryTextWhole) {
  auto& about = *Control<ui::TFormAbout>(form_, "FormAbout");
  ExpectTheTestFont(about);
  about.show();  // modal, but showing it does not wait
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));

  ExpectNoOverlap(about);
  ExpectButtonsShowTheirTexts(about, {{"ButtonVisitSite", 165}, {"ButtonCheckVersion", 125}});

  // The text at the top: all its lines fit, and a box grown for them is less
  // than one line taller than they are.
  auto* label = Control<QLabel>(about, "LabelAbout");
  const int text_height =
      label->fontMetrics()
          .boundingRect(QRect(0, 0, label->width(), INT_MAX),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text())
          .height();
  EXPECT_LE(text_height, label->height());
  if (label->height() > 73) {
    EXPECT_GT(text_height, label->height() - label->fontMetrics().lineSpacing());
  }

  // The usage text: every line shows without scrolling; a box grown for them
  // would scroll if it were one line shorter.
  auto* memo = Control<QPlainTextEdit>(about, "MemoAbout");
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0) << "lines are hidden";
  if (memo->height() > 289) {
    const QSize fitted = memo->size();
    memo->resize(fitted.width(), fitted.height() - memo->fontMetrics().lineSpacing());
    QCoreApplication::processEvents();
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0) << "grown more than needed";
    memo->resize(fitted);
  }
  about.hide();
}

TEST_F(FontFitTest, BoxesTheOpenDialogAndTooltipsUseTheFormsFont) {
  const QFontInfo form_font(form_.font());
  std::vector<QString> checked;
  const auto expect_form_font = [&](const QWidget& widget) {
    SCOPED_TRACE(widget.metaObject()->className());
    checked.push_back(QString::fromLatin1(widget.metaObject()->className()));
    const QFontInfo used(widget.font());
    EXPECT_EQ(used.family(), form_font.family());
    EXPECT_EQ(used.pixelSize(), form_font.pixelSize());
  };
  // Our own box, the error box with its stop icon, and the open dialog, each
  // looked at through a text it shows.
  const auto text_of = [&](QWidget& modal) {
    QWidget* text = modal.findChild<QLabel*>();
    if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
      text = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    if (text != nullptr) expect_form_font(*text);
    Answer(modal);
  };
  {
    ModalScript modals({text_of, text_of, text_of});
    form_.ShowMessage("A message");
    form_.ReportFailure(IoError("File not found", "/s/B.sub"));
    Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
    EXPECT_TRUE(modals.StepsUsed());
  }
  EXPECT_EQ(checked.size(), 3u);
  const QFontInfo tooltip(QToolTip::font());
  EXPECT_EQ(tooltip.family(), form_font.family());
  EXPECT_EQ(tooltip.pixelSize(), form_font.pixelSize());
}

}  // namespace
}  // namespace braidwell::testing
