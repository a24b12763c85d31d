// The edit dialog's alignment, per-stream choices and the preview's sync
// point, each followed to the merged pair it makes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/PictureFixtures.h"
#include "support/TimingPairs.h"
#include "ui/InputListBox.h"
#include "ui/PreviewWindow.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

class EditChoicesTest : public MainWindowTest {
 protected:
  ui::InputListBox* List() { return Control<ui::InputListBox>(form_, "ListBoxInputVobsubs"); }
  void WaitForRows() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_.ReadingInputs(); }));
  }
  // F2 on the row at `row`, with `step` run in the edit dialog.
  void EditRow(int row, const ModalScript::Step& step) {
    List()->setCurrentRow(row);
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    ModalScript modals({[&](QWidget& modal) {
      ASSERT_EQ(modal.objectName(), QStringLiteral("EditDialog"));
      step(modal);
    }});
    QTest::keyClick(List(), Qt::Key_F2);
    EXPECT_TRUE(modals.StepsUsed());
  }
};

TEST_F(EditChoicesTest, OnlyARowAfterTheFirstOffersToAlignToTheFirst) {
  // The first row leads: there is nothing to align it to.
  std::mt19937 random(5);
  const auto film = MakeFilm(random, 40);
  WriteTimedPair(dir_, "R", film, "en");
  WriteTimedPair(dir_, "C", film, "it");
  ASSERT_TRUE(Load({QStringLiteral("R.idx"), QStringLiteral("C.idx")}).empty());
  WaitForRows();
  for (const auto& [row, offered] : {std::pair{0, false}, std::pair{1, true}}) {
    SCOPED_TRACE(row);
    EditRow(row, [offered = offered](QWidget& modal) {
      EXPECT_EQ(Control<QCheckBox>(modal, "CheckEditAlign")->isEnabled(), offered);
      modal.close();
    });
  }
}

TEST_F(EditChoicesTest, AlignToTheFirstReachesTheMergedPairAndItsReportNamesTheInput) {
  struct Case {
    const char* name;
    const char* prefix;  // of the pairs' names, R and C after it
    bool related;        // the copy is of the first input's film
    const char* said;    // what the box says after "All done !", <C> and <R> for the paths
  };
  const Case cases[] = {
      {"the same film, 3.2 s late", "Same", true,
       "<C>: aligned to <R>: \\+3\\.[12]\\d\\d s; \\d+ of \\d+ subtitles match a subtitle of <R>"},
      {"another film", "Other", false,
       "Warning: <C>: not aligned to <R>, its timing is left as it is: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(21);
    const auto film = MakeFilm(random, 400);
    Retiming late;
    late.offset_ms = 3200;
    const RetimedCopy copy = Retime(c.related ? film : MakeFilm(random, 400), late, random);
    const std::string prefix = c.prefix;
    const std::string reference = WriteTimedPair(dir_, prefix + "R", film, "en");
    const std::string input = WriteTimedPair(dir_, prefix + "C", copy.subtitles, "it");
    ASSERT_TRUE(
        Load({QString::fromStdString(prefix + "R.idx"), QString::fromStdString(prefix + "C.idx")})
            .empty());
    WaitForRows();

    EditRow(1, [](QWidget& modal) {
      auto* align = Control<QCheckBox>(modal, "CheckEditAlign");
      align->setChecked(true);
      // The alignment finds the times itself: the time fields are off.
      for (const char* field : {"EditShift", "EditFpsFrom", "EditFpsTo", "EditSyncFirst"}) {
        EXPECT_FALSE(Control<QWidget>(modal, field)->isEnabled()) << field;
      }
      EXPECT_FALSE(Control<QWidget>(modal, "ComboEditPreset")->isEnabled());
      EXPECT_TRUE(Control<QLabel>(modal, "LabelEditPreview")->text().contains("aligned"));
      static_cast<QDialog&>(modal).accept();
    });
    EXPECT_TRUE(List()->item(1)->text().endsWith("align to the first"))
        << List()->item(1)->text().toStdString();

    const std::vector<Box> boxes = Press("ButtonMux");
    ASSERT_EQ(boxes.size(), 1U);
    const std::string said = boxes[0].text.toStdString();
    EXPECT_EQ(said.rfind("All done !", 0), 0U) << said;
    std::string pattern = c.said;
    const auto literal = [](const std::string& path) {
      return std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    pattern = std::regex_replace(pattern, std::regex("<C>"), literal(input));
    pattern = std::regex_replace(pattern, std::regex("<R>"), literal(reference));
    EXPECT_TRUE(std::regex_search(said, std::regex(pattern))) << said;

    const std::vector<std::int64_t> merged = StreamTimes(dir_.File(prefix + "R.Muxed.idx"), 1);
    ASSERT_EQ(merged.size(), copy.subtitles.size());
    if (c.related) {
      const WithinFrame within = PlacedWithinFrame(merged, copy);
      EXPECT_GE(within.placed * 100, within.belonging * 99);
    } else {
      // Never made worse: a film it cannot match keeps its times.
      EXPECT_EQ(merged, StreamTimes(input, 0));
    }
    Press("ButtonRemoveAll");
  }
}

TEST_F(EditChoicesTest, EachStreamsLanguageNameAndTheDefaultReachTheMergedPair) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it", "fr"});
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  WaitForRows();
  EditRow(1, [](QWidget& modal) {
    EXPECT_FALSE(Control<QWidget>(modal, "CheckEditDefault")->isVisible());
    Control<QComboBox>(modal, "ComboEditLanguage0")->setCurrentText(QStringLiteral("German"));
    Control<QLineEdit>(modal, "EditStreamName1")->setText(QStringLiteral("Commentary"));
    auto* chosen = Control<QComboBox>(modal, "ComboEditDefault");
    ASSERT_EQ(chosen->count(), 3);
    EXPECT_EQ(chosen->itemText(2), QStringLiteral("Stream 1 (fr)"));
    chosen->setCurrentIndex(2);
    static_cast<QDialog&>(modal).accept();
  });
  EXPECT_TRUE(List()->item(1)->text().endsWith("edits: 0:de, 1:\"Commentary\", default 1"))
      << List()->item(1)->text().toStdString();

  // Opened again, the dialog shows what was chosen.
  EditRow(1, [](QWidget& modal) {
    EXPECT_EQ(Control<QComboBox>(modal, "ComboEditLanguage0")->currentText(), QStringLiteral("de"));
    EXPECT_EQ(Control<QLineEdit>(modal, "EditStreamName1")->text(), QStringLiteral("Commentary"));
    EXPECT_EQ(Control<QComboBox>(modal, "ComboEditDefault")->currentIndex(), 2);
    static_cast<QDialog&>(modal).reject();
  });

  EXPECT_EQ(Press("ButtonMux").size(), 1U);
  const std::string merged = ReadFile(dir_.File("A.Muxed.idx"));
  EXPECT_NE(merged.find("id: en, index: 0"), std::string::npos) << merged;
  EXPECT_NE(merged.find("id: de, index: 1"), std::string::npos) << merged;
  const std::size_t french = merged.find("id: fr, index: 2");
  ASSERT_NE(french, std::string::npos) << merged;
  EXPECT_NE(merged.find("Commentary", french), std::string::npos) << merged;
  EXPECT_EQ(merged.find("Commentary"), merged.find("Commentary", french));
  // The merged default is the input's stream 1, the merged pair's stream 2.
  EXPECT_NE(merged.find("langidx: 2"), std::string::npos) << merged;
}

TEST_F(EditChoicesTest, ThePreviewsSyncPointFillsTheDialogAndReachesTheMergedPair) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  WaitForRows();
  ui::PreviewWindow* preview = form_.OpenPreview(1);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->Loaded(); }, 10000));
  preview->ShowNext();  // the second subtitle, at 2 s
  auto* use = Control<QPushButton>(*preview, "ButtonPreviewSyncPoint");
  ASSERT_TRUE(use->isEnabled());
  QString filled;
  QString typed;
  QString said;
  bool focused = false;
  {
    ModalScript modals({[&](QWidget& modal) {
      ASSERT_EQ(modal.objectName(), QStringLiteral("EditDialog"));
      auto* sync = Control<QLineEdit>(modal, "EditSyncFirst");
      filled = sync->text();
      // The cursor goes after the old time once the dialog has settled on show.
      EXPECT_TRUE(QTest::qWaitFor([sync] { return !sync->hasSelectedText(); }));
      // A widget has the focus only once its window is active, which may come later.
      static_cast<void>(QTest::qWaitForWindowActive(&modal));
      focused = modal.focusWidget() == sync;
      // The user gives the new time where the cursor is.
      QTest::keyClicks(sync, QStringLiteral("00:00:02.500"));
      typed = sync->text();
      static_cast<QDialog&>(modal).accept();
      said = Control<QLabel>(modal, "LabelEditPreview")->text();
    }});
    use->click();
    EXPECT_TRUE(modals.StepsUsed());
  }
  EXPECT_EQ(filled, QStringLiteral("00:00:02.000="));
  EXPECT_TRUE(focused);
  EXPECT_EQ(typed, QStringLiteral("00:00:02.000=00:00:02.500")) << said.toStdString();
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_TRUE(List()->item(1)->text().endsWith("edits: 1 sync point"))
      << List()->item(1)->text().toStdString();
  preview->close();

  EXPECT_EQ(Press("ButtonMux").size(), 1U);
  const std::string merged = dir_.File("A.Muxed.idx");
  EXPECT_EQ(StreamTimes(merged, 0), (std::vector<std::int64_t>{1000, 2000}));
  EXPECT_EQ(StreamTimes(merged, 1), (std::vector<std::int64_t>{1500, 2500}));
}

}  // namespace
}  // namespace braidwell::testing
