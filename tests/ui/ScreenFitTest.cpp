// The windows on a small screen: none taller than the work area, title bars on
// screen, and the boxes and the preview over the main window. CTest runs these
// once more on a 1024 x 768 screen at scale 2, where the main window as the
// form draws it is taller than the screen.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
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

}  // namespace
}  // namespace braidwell::testing
