// The preview: a double-click or Enter on an input opens a look at its pair,
// read off the window's thread, showing its streams and its subtitles one at a
// time in their own colours.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "samples/SampleMaker.h"
#include "support/FailingAllocation.h"
#include "ui/InputListBox.h"
#include "ui/PreviewWindow.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

class PreviewTest : public MainWindowTest {
 protected:
  ui::PreviewWindow* OpenedPreview() {
    const auto previews = form_.findChildren<ui::PreviewWindow*>();
    if (previews.empty()) return nullptr;
    ui::PreviewWindow* preview = previews.back();
    if (!QTest::qWaitFor([preview] { return preview->Loaded(); }, 10000)) return nullptr;
    return preview;
  }
};

TEST_F(PreviewTest, ADoubleClickShowsThePairsFirstSubtitleInItsColours) {
  samples::SampleLook look = samples::DefaultLook();
  look.palette[1] = 0xffff00;
  samples::WriteSample(FsPath(dir_.path()), "it", look);
  Load({"Sample.it.idx"});
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");
  const QRect item = list->visualItemRect(list->item(0));
  // As a mouse sends it: a click, then the second press as a double-click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
  ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->StreamLines(),
            QStringList{"0  it Italian  24 subtitles  00:00:01.000 to 00:00:58.500"});
  EXPECT_EQ(preview->Caption(), "1 of 24  00:00:01.000 to 00:00:03.002  line 48");
  // The text of the first subtitle in the pair's yellow, 8 pixels in from the edges.
  const samples::Subpicture drawn = samples::SampleSubpicture("it", 0, look);
  const QImage shown = preview->Picture();
  ASSERT_EQ(shown.size(), QSize(drawn.bitmap.width + 16, drawn.bitmap.height + 16));
  int text_pixels = 0;
  for (int y = 0; y < drawn.bitmap.height; ++y) {
    for (int x = 0; x < drawn.bitmap.width; ++x) {
      if (drawn.bitmap.At(x, y) != 1) continue;
      EXPECT_EQ(shown.pixelColor(x + 8, y + 8), QColor(0xff, 0xff, 0x00)) << x << "," << y;
      ++text_pixels;
    }
  }
  EXPECT_GT(text_pixels, 100);

  Control<QPushButton>(*preview, "ButtonPreviewNext")->click();
  EXPECT_EQ(preview->Caption(), "2 of 24  00:00:03.500 to 00:00:05.502  line 49");
  Control<QPushButton>(*preview, "ButtonPreviewPrevious")->click();
  EXPECT_EQ(preview->Caption(), "1 of 24  00:00:01.000 to 00:00:03.002  line 48");
  preview->close();
}

TEST_F(PreviewTest, EnterOnAnItemOpensItsPairAndAMissingSubSaysSo) {
  samples::WriteSample(FsPath(dir_.path()), "en");
  samples::WriteSample(FsPath(dir_.path()), "el");
  Load({"Sample.en.idx", "Sample.el.idx"});
  RemoveFile(dir_.File("Sample.el.sub"));
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");
  list->setFocus();
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->StreamLines().isEmpty());
  const QString said = Control<QLabel>(*preview, "LabelPreviewPicture")->text();
  EXPECT_TRUE(said.contains("Sample.el.sub")) << said.toStdString();
  preview->close();
}

// Memory that runs out while a subtitle is drawn is the preview's failure to
// show, in the picture's place; the program lives on, and so does the preview.
TEST_F(PreviewTest, ASubtitleThatCannotBeDrawnSaysSoAndThePreviewGoesOn) {
  samples::WriteSample(FsPath(dir_.path()), "it");
  Load({"Sample.it.idx"});
  ASSERT_NE(form_.OpenPreview(0), nullptr);
  ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  auto* next = Control<QPushButton>(*preview, "ButtonPreviewNext");
  {
    // A subtitle's picture takes more than this; the window's own needs less.
    const FailLargeAllocations failing(16 * 1024);
    next->click();
    EXPECT_GT(failing.Failures(), 0);
  }
  EXPECT_EQ(Control<QLabel>(*preview, "LabelPreviewPicture")->text().toStdString(),
            dir_.File("Sample.it.idx") + ": Out of memory.");
  EXPECT_TRUE(preview->Picture().isNull());
  EXPECT_EQ(preview->Caption(), "2 of 24  00:00:03.500 to 00:00:05.502  line 49");

  next->click();
  EXPECT_EQ(preview->Caption(), "3 of 24  00:00:06.000 to 00:00:08.002  line 50");
  EXPECT_FALSE(preview->Picture().isNull());
  preview->close();
}

}  // namespace
}  // namespace braidwell::testing
