// The windows on a small screen: none taller than the work area, title bars on
// screen, and the boxes and the preview over the main window. CTest runs these
// once more on a 1024 x 768 screen at scale 2, where the main window as the
// form draws it is taller than the screen.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <set>
#include <string>

#include "ui/InputListBox.h"
#include "ui/MessageDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/ScreenPlace.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

using ScreenFitTest = MainWindowTest;

// The window with the frame the window system draws, or would draw, round it:
// a window's position is its frame's corner.
QRect Outside(const QWidget& window) {
  return {window.pos(), window.size().grownBy(ui::FrameOf(window))};
}

// Where a window of `outside`'s size goes centred over `main`, kept inside `work`.
QPoint KeptOver(const QRect& outside, const QRect& main, const QRect& work) {
  const QPoint wanted = main.center() - QPoint(outside.width() / 2, outside.height() / 2);
  return {std::clamp(wanted.x(), work.left(), work.right() + 1 - outside.width()),
          std::clamp(wanted.y(), work.top(), work.bottom() + 1 - outside.height())};
}

TEST_F(ScreenFitTest, FitsTheScreenWithItsTitleBarOnIt) {
  const QRect work = form_.screen()->availableGeometry();
  const QRect outside = Outside(form_);
  EXPECT_TRUE(work.contains(outside)) << "nothing beyond an edge, the title bar included";
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");
  const int frame = outside.height() - form_.height();
  const int full_height = 401;  // the form's, at any scale
  if (full_height + frame <= work.height()) {
    EXPECT_EQ(form_.height(), full_height) << "not shrunk when it fits";
  } else {
    EXPECT_LT(list->height(), 249) << "the list gave up height";
    EXPECT_GE(list->height(), 3 * list->fontMetrics().height()) << "a few rows stay";
    EXPECT_GT(outside.height(), work.height() * 3 / 4) << "no shorter than the screen needs";
  }
  // Whatever the height, each control lies inside the window and what sat
  // below the list still does, in its order.
  const char* from_top[] = {"ListBoxInputVobsubs", "ButtonLoadVobsubs", "ButtonMux",
                            "LabelStatusInfo",     "LabelWarning",      "ProgressBar"};
  int last_top = -1;
  for (const char* name : from_top) {
    SCOPED_TRACE(name);
    const auto* control = Control<QWidget>(form_, name);
    const QRect place(control->mapTo(&form_, QPoint(0, 0)), control->size());
    EXPECT_TRUE(form_.rect().contains(place));
    EXPECT_GT(place.top(), last_top);
    last_top = place.top();
  }
  const QRect bar = Control<QWidget>(form_, "ProgressBar")->geometry();
  EXPECT_EQ(bar.bottom(), form_.height() - 1) << "the bar stays at the bottom edge";
}

TEST_F(ScreenFitTest, FitsTheScreenWithBoxesAndThePreviewOverTheMainWindow) {
  const QRect work = form_.screen()->availableGeometry();
  // Moved to a corner, so that over the window and centred on the screen differ.
  form_.move(work.topLeft());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_.pos() == work.topLeft(); }));
  const QRect main = form_.frameGeometry();

  struct Case {
    const char* name;
    std::string text;
  };
  std::string many_lines = "All done !";
  for (int i = 0; i < 80; ++i) many_lines += "\rWarning: line " + std::to_string(i);
  const Case cases[] = {
      {"a short message", "The file A.Muxed.idx/sub already exists."},
      {"a message taller than the screen", many_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::MessageDialog box(c.text, &form_);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect outside = Outside(box);
    EXPECT_TRUE(work.contains(outside));
    // Centred over the main window as far as the screen lets it be.
    EXPECT_LE((outside.topLeft() - KeptOver(outside, main, work)).manhattanLength(), 2);
    box.close();
  }

  WritePair(dir_, "A", {"en"});
  ASSERT_TRUE(Load({"A.idx"}).empty());
  ui::PreviewWindow* preview = form_.OpenPreview(0);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  const QRect outside = Outside(*preview);
  EXPECT_TRUE(work.contains(outside)) << "the preview fits the screen too";
  EXPECT_LE((outside.topLeft() - KeptOver(outside, main, work)).manhattanLength(), 2)
      << "and opens over the main window";
  preview->close();
}

TEST_F(ScreenFitTest, FitsTheScreenWithTheEditDialogsFieldsScrollingUnderItsButtons) {
  const QRect work = form_.screen()->availableGeometry();
  form_.move(work.topLeft());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_.pos() == work.topLeft(); }));
  const QRect main = form_.frameGeometry();
  // Several streams: a row of fields each, the tallest the dialog gets.
  WritePair(dir_, "A", {"en", "fr", "de", "it", "es", "nl"});
  ASSERT_TRUE(Load({"A.idx"}).empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_.ReadingInputs(); }));
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");
  list->setCurrentRow(0);
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  ModalScript modals({[&](QWidget& modal) {
    ASSERT_EQ(modal.objectName(), QStringLiteral("EditDialog"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    const QRect outside = Outside(modal);
    EXPECT_TRUE(work.contains(outside)) << "nothing beyond an edge, the title bar included";
    EXPECT_LE((outside.topLeft() - KeptOver(outside, main, work)).manhattanLength(), 2)
        << "over the main window";
    auto* scroll = Control<QScrollArea>(modal, "ScrollEditFields");
    const QSize whole = modal.sizeHint().grownBy(ui::FrameOf(modal));
    if (whole.height() > work.height()) {
      EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "too tall: the fields scroll";
    } else {
      EXPECT_EQ(modal.height(), modal.sizeHint().height()) << "not shrunk when it fits";
    }
    // The buttons and the preview stay in sight whatever the scroll.
    const auto* buttons = modal.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (const QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
      const QPushButton* button = buttons->button(which);
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_TRUE(button->isVisible());
      EXPECT_TRUE(modal.rect().contains(QRect(button->mapTo(&modal, QPoint()), button->size())));
    }
    const auto* preview = Control<QLabel>(modal, "LabelEditPreview");
    EXPECT_TRUE(modal.rect().contains(QRect(preview->mapTo(&modal, QPoint()), preview->size())));
    // Tab reaches each field that takes focus, and the field then shows in full.
    std::set<QWidget*> fields;
    for (QWidget* field : scroll->widget()->findChildren<QWidget*>()) {
      if (field->isVisibleTo(&modal) && field->isEnabled() &&
          (field->focusPolicy() & Qt::TabFocus) && field->focusProxy() == nullptr &&
          !field->objectName().isEmpty()) {
        fields.insert(field);
      }
    }
    EXPECT_GE(fields.size(), 10U + 6 * 2) << "the fields and each stream's own";
    std::set<QWidget*> reached;
    const QRect view = scroll->viewport()->rect();
    for (std::size_t press = 0; press < 3 * fields.size() && reached.size() < fields.size();
         ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      while (focused != nullptr && fields.count(focused) == 0) focused = focused->parentWidget();
      if (focused == nullptr) continue;
      SCOPED_TRACE(focused->objectName().toStdString());
      reached.insert(focused);
      const QRect place(focused->mapTo(scroll->viewport(), QPoint()), focused->size());
      EXPECT_TRUE(view.contains(place))
          << "scrolled into view " << place.x() << "," << place.y() << " " << place.width() << "x"
          << place.height() << " in " << view.width() << "x" << view.height();
    }
    for (QWidget* field : fields) {
      EXPECT_EQ(reached.count(field), 1U) << field->objectName().toStdString() << " not reached";
    }
    if (const QByteArray shot = qgetenv("BRAIDWELL_SHOT"); !shot.isEmpty()) {
      modal.grab().save(QString::fromLocal8Bit(shot));
    }
    static_cast<QDialog&>(modal).reject();
  }});
  QTest::keyClick(list, Qt::Key_F2);
  EXPECT_TRUE(modals.StepsUsed());
}

}  // namespace
}  // namespace braidwell::testing
