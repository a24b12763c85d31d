// The list commands: Load, Remove selected, Remove All, with their limits,
// messages, status line, player warning and scroll extent.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ui/InputListBox.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Compared as whole strings with the text of the box a refused load shows, so one changed
// character in the window's wording fails the limit tests.
const QString kCountRefused = QStringLiteral("Please load from 1 up to 99 vobsub files.");
const QString kStreamsRefused = QStringLiteral("The total subtitles are more than 99.");

// Rebuilds the full status text from the two totals, so each check covers the file count and the
// stream count at once. StatusLine(2, 3) ends in "loaded : 2 - total subtitles : 3/99".
QString StatusLine(int count, int streams) {
  return QStringLiteral("Total vobsub files loaded : %1 - total subtitles : %2/99")
      .arg(count)
      .arg(streams);
}

// Adds bulk input files and real mouse selection to the shared main window fixture. The tests
// compare three views of one state: the items in the list, the engine's inputs, and the status
// line with its warning.
class ListCommandsTest : public MainWindowTest {
 protected:
  // Writes `count` pairs named <prefix>NN with `streams` streams each (an index
  // without any stream when 0) and returns their index names.
  QStringList WriteInputs(const std::string& prefix, int count, int streams) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
      // One-digit numbers get a leading zero: prefix "L1_" with 98 files gives L1_00 to L1_97. The
      // 101st file of "many" simply becomes many100.
      const std::string name = prefix + (i < 10 ? "0" : "") + std::to_string(i);
      if (streams == 0) {
        // Only the index is written here, with a header and no stream entry, so the file adds to
        // the file count while adding 0 to the stream total.
        WriteFile(dir_.File(name + ".idx"), "# VobSub index file, v7\r\nsize: 720x576\r\n");
      } else {
        WritePair(dir_, name, std::vector<std::string>(static_cast<std::size_t>(streams), "en"), 1);
      }
      names << QString::fromStdString(name + ".idx");
    }
    return names;
  }

  ui::InputListBox* List() { return Control<ui::InputListBox>(form_, "ListBoxInputVobsubs"); }

  // Clicks the row as a user would instead of setting it in code. Item views take mouse input on
  // their viewport, and visualItemRect() gives the row's place in viewport coordinates. The
  // assertion at the end leaves this helper, not the test that called it.
  void Select(int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      List()->visualItemRect(List()->item(row)).center());
    ASSERT_EQ(List()->currentRow(), row);
  }
};

TEST_F(ListCommandsTest, LoadAddsTheChosenFilesInTheDialogsOrder) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it", "el"});
  // Load returns the boxes that were shown, so an empty result means the files went in without a
  // message. B is named before A on purpose: sorting by name anywhere on the way would swap them.
  EXPECT_TRUE(Load({"B.idx", "A.idx"}).empty());
  const QStringList expected = {QString::fromStdString(dir_.File("B.idx")),
                                QString::fromStdString(dir_.File("A.idx"))};
  EXPECT_EQ(Items(), expected);
  // The engine keeps its own list of inputs, and it must match the rows in content and order.
  EXPECT_EQ(form_.engine().Inputs().at(0), dir_.File("B.idx"));
  EXPECT_EQ(form_.engine().Inputs().at(1), dir_.File("A.idx"));
  // B has two streams and A has one, which makes 2 files and 3 streams, far below the warning.
  EXPECT_EQ(Status(), StatusLine(2, 3));
  EXPECT_FALSE(WarningShown());

  // The same file again is not added twice: the box says so, the list stays.
  EXPECT_EQ(Load({"B.idx"}),
            (std::vector<Box>{{"message", "Braidwell", expected[0] + " is already in the list."}}));
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(Status(), StatusLine(2, 3));
}

TEST_F(ListCommandsTest, CancellingTheDialogChangesNothing) {
  WritePair(dir_, "A", {"en"});
  ASSERT_TRUE(Load({"A.idx"}).empty());
  std::remove(dir_.File("A.idx").c_str());  // a read would now fail
  // The dialog is driven directly because the Load helper is for choosing files, while this step
  // has to cancel.
  ModalScript modals({Cancel()});
  Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
  EXPECT_TRUE(modals.StepsUsed());
  // Had the command gone on to count the listed files, the deleted A.idx would have brought up an
  // error box. No box shows that cancelling ends the command before any reading.
  EXPECT_TRUE(modals.Boxes().empty()) << "no file was read";
  EXPECT_EQ(Items().size(), 1);
  EXPECT_EQ(Status(), StatusLine(1, 1));
}

TEST_F(ListCommandsTest, LimitsOfFilesAndStreams) {
  struct Case {
    const char* name;
    int listed_files, listed_streams;  // loaded first, each file with that many streams
    int picked_files, picked_streams;  // then chosen in the dialog
    std::vector<Box> boxes;            // what the second load shows
    int files_after, streams_after;
    bool warning_after;
  };
  const auto refused = [](const QString& text) {
    return std::vector<Box>{{"message", "Braidwell", text}};
  };
  // Each row sits at a limit or one step past it. 98 + 1 files reach 99 and pass; 98 + 2 make 100
  // and fail. With two picked files of 9 streams, both the 100 files and the 98 + 18 = 116 streams
  // are too many, yet one message appears. The warning starts at 16 + 17 = 33 streams. A total of
  // 0 streams gets the same refusal text as a total of 100.
  const Case cases[] = {
      // The number of files.
      {"98 take one more", 98, 1, 1, 1, {}, 99, 99, true},
      {"98 refuse two more", 98, 1, 2, 0, refused(kCountRefused), 98, 98, true},
      {"both limits broken: the file message only", 98, 1, 2, 9, refused(kCountRefused), 98, 98,
       true},
      // The stream total and the player warning.
      {"32 streams: no warning", 1, 16, 1, 16, {}, 2, 32, false},
      {"33 streams: warning", 1, 16, 1, 17, {}, 2, 33, true},
      {"99 streams accepted", 1, 50, 1, 49, {}, 2, 99, true},
      {"100 streams refused", 1, 50, 1, 50, refused(kStreamsRefused), 1, 50, true},
      {"no streams at all refused", 0, 0, 2, 0, refused(kStreamsRefused), 0, 0, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case number goes into the file names, and L and P keep listed and picked files apart.
    // All cases share one folder, and a name already in the list would bring the duplicate message
    // instead of the one under test.
    const std::string prefix = std::to_string(++row);
    // Clears what the previous case left in the list, so each case counts from zero.
    Press("ButtonRemoveAll");
    if (c.listed_files > 0) {
      ASSERT_TRUE(Load(WriteInputs("L" + prefix + "_", c.listed_files, c.listed_streams)).empty());
      ASSERT_EQ(Items().size(), c.listed_files);
    }
    // Taken between the two loads: a refused load must leave the status line exactly as it was,
    // while an accepted one must show the new totals.
    const QString status_before = Status();
    EXPECT_EQ(Load(WriteInputs("P" + prefix + "_", c.picked_files, c.picked_streams)), c.boxes);
    EXPECT_EQ(Items().size(), c.files_after);
    EXPECT_EQ(form_.engine().InputCount(), c.files_after);
    EXPECT_EQ(Status(),
              c.boxes.empty() ? StatusLine(c.files_after, c.streams_after) : status_before);
    EXPECT_EQ(WarningShown(), c.warning_after);
  }
}

// The limit holds for a single choice into an empty list too. The status line still has its
// starting text, which shows that the refusal did not write any totals.
TEST_F(ListCommandsTest, MoreThanAHundredChosenFilesAreRefused) {
  EXPECT_EQ(Load(WriteInputs("many", 101, 1)),
            (std::vector<Box>{{"message", "Braidwell", kCountRefused}}));
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Status(), QStringLiteral("Nothing to do"));
}

TEST_F(ListCommandsTest, RemoveSelectedDeletesTheSelectedItemOnly) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", std::vector<std::string>(32, "de"));
  WritePair(dir_, "C", {"fr"});
  // The streams add up to 1 + 32 + 1 = 34, two above the last total without a warning, so removing
  // A and C one at a time crosses that border.
  ASSERT_TRUE(Load({"A.idx", "B.idx", "C.idx"}).empty());
  ASSERT_TRUE(WarningShown());

  // Nothing selected: nothing goes, the files are counted again.
  EXPECT_TRUE(Press("ButtonRemoveSelectedVobsub").empty());
  EXPECT_EQ(Items().size(), 3);
  EXPECT_EQ(Status(), StatusLine(3, 34));

  Select(2);
  EXPECT_TRUE(Press("ButtonRemoveSelectedVobsub").empty());
  EXPECT_EQ(Items().size(), 2);
  // C took one stream with it: 34 - 1 = 33, still one too many for the warning to go.
  EXPECT_EQ(Status(), StatusLine(2, 33));
  EXPECT_TRUE(WarningShown());
  EXPECT_EQ(List()->currentRow(), 1) << "the last item is selected after the last one went";
  // In Qt the current row and the selection are separate states, so both are checked.
  EXPECT_EQ(List()->selectedItems().size(), 1);

  Select(0);
  EXPECT_TRUE(Press("ButtonRemoveSelectedVobsub").empty());
  EXPECT_EQ(Items(), QStringList{QString::fromStdString(dir_.File("B.idx"))});
  EXPECT_EQ(form_.engine().Inputs().at(0), dir_.File("B.idx"));
  EXPECT_EQ(Status(), StatusLine(1, 32));
  EXPECT_FALSE(WarningShown()) << "32 streams need no warning";

  // B has moved up into row 0 and must be selected by the command itself: the next press removes
  // it without another click.
  EXPECT_EQ(List()->selectedItems(), QList<QListWidgetItem*>{List()->item(0)})
      << "the item after the removed one is selected";
  EXPECT_TRUE(Press("ButtonRemoveSelectedVobsub").empty());
  EXPECT_EQ(Status(), StatusLine(0, 0));
  EXPECT_FALSE(WarningShown());
}

TEST_F(ListCommandsTest, LongRowsAreElidedInTheMiddleWithTheWholePathInTheTooltip) {
  // A long folder name in front of the file name, the only part that differs.
  const std::string folder(150, 'x');
  // The folder has to exist before the pair is written into it.
  ASSERT_TRUE(std::filesystem::create_directory(dir_.File(folder)));
  WritePair(dir_, folder + "/Film.en", {"en"});
  WritePair(dir_, "short", {"en"});
  {
    // This file lies in the subfolder, so the dialog is pointed there with Choose.
    ModalScript modals({Choose(dir_.File(folder), {"Film.en.idx"})});
    Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
    ASSERT_TRUE(modals.StepsUsed());
  }
  ASSERT_TRUE(Load({"short.idx"}).empty());

  const QString long_path = QString::fromStdString(dir_.File(folder + "/Film.en.idx"));
  const QString short_path = QString::fromStdString(dir_.File("short.idx"));
  ASSERT_EQ(Items(), (QStringList{long_path, short_path}));
  // A guard for the test itself: if the path fitted into the list, the checks on shortening would
  // prove nothing.
  ASSERT_GT(List()->fontMetrics().horizontalAdvance(long_path), List()->viewport()->width());
  // Row texts and tooltips are checked after the window reports that it has finished reading its
  // inputs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_.ReadingInputs(); }));
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const QListWidgetItem& item = *List()->item(row);
    // The tooltip is the path alone or the path followed by further lines. Asking for the line
    // break rules out a longer path that merely starts the same way.
    EXPECT_TRUE(item.toolTip().startsWith(Items()[row] + u'\n') || item.toolTip() == Items()[row])
        << "the whole path first";
    EXPECT_TRUE(item.text().contains(row == 0 ? QStringLiteral("Film.en.idx - en English")
                                              : QStringLiteral("short.idx - en English")))
        << "the file name first, without its folder: " << item.text().toStdString();
    // The item is drawn in the list's width, so the elide mode shortens it there.
    EXPECT_LE(List()->visualItemRect(&item).right(), List()->viewport()->rect().right());
  }
  EXPECT_EQ(List()->textElideMode(), Qt::ElideMiddle) << "the file name at the end stays";
  EXPECT_EQ(List()->horizontalScrollBar()->maximum(), 0) << "nothing is hidden sideways";
}

TEST_F(ListCommandsTest, AFileDeletedAfterLoadingEndsTheCommandWithAnErrorReport) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", std::vector<std::string>(40, "en"));
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  // Checked, because the rest of the test depends on B really being gone.
  ASSERT_EQ(std::remove(dir_.File("B.idx").c_str()), 0);
  const std::vector<Box> not_found = {
      {"error", "Braidwell", QString::fromStdString(dir_.File("B.idx")) + ": File not found."}};

  // Load: counting the listed files fails; nothing changes.
  WritePair(dir_, "C", {"en"});
  // C was chosen but the box names B: Load reads the files already listed as well, and the failure
  // there keeps C out.
  EXPECT_EQ(Load({"C.idx"}), not_found);
  EXPECT_EQ(Items().size(), 2);
  EXPECT_EQ(Status(), StatusLine(2, 41));
  EXPECT_TRUE(WarningShown());

  // Remove selected: the item is gone, the status line and warning are not updated.
  Select(0);
  // A leaves the list before the remaining files are counted, and the count then fails on B. That
  // is why one item is left while the status line still says 2 files and 41 streams.
  EXPECT_EQ(Press("ButtonRemoveSelectedVobsub"), not_found);
  EXPECT_EQ(Items(), QStringList{QString::fromStdString(dir_.File("B.idx"))});
  EXPECT_EQ(form_.engine().Inputs().at(0), dir_.File("B.idx"));
  EXPECT_EQ(Status(), StatusLine(2, 41));
  EXPECT_TRUE(WarningShown());

  // The window is usable again.
  EXPECT_TRUE(Press("ButtonRemoveAll").empty());
  EXPECT_EQ(Status(), StatusLine(0, 0));
}

TEST_F(ListCommandsTest, NoOtherCommandStartsWhileOneRuns) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"en"});
  ASSERT_TRUE(Load({"A.idx"}).empty());
  // While Load waits on its dialog, the other commands are pressed; they must
  // not run, or the list would change under the running command.
  ModalScript modals({[&](QWidget& dialog) {
    for (const char* name : {"ButtonRemoveAll", "ButtonLoadVobsubs", "ButtonMux", "ButtonAbout"}) {
      Control<QPushButton>(form_, name)->click();
    }
    Choose(dir_.path(), {"B.idx"})(dialog);
  }});
  // Starts the outer Load; the step above runs while this call waits for its dialog.
  Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
  EXPECT_TRUE(modals.StepsUsed());
  EXPECT_TRUE(modals.Boxes().empty()) << "no second dialog or message";
  // A survived the press on Remove All and B was added once. Had Remove All run, one item would be
  // left.
  EXPECT_EQ(Items().size(), 2);
  EXPECT_EQ(Status(), StatusLine(2, 2));

  // After the command, the buttons work again.
  EXPECT_TRUE(Press("ButtonRemoveAll").empty());
  EXPECT_TRUE(Items().isEmpty());
}

}  // namespace
}  // namespace braidwell::testing
