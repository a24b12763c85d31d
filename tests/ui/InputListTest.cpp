// The input list as a workbench: what each row says of its input, the order
// the user gives it (buttons, Alt+arrows, dragging), Save as and the question
// when the outputs exist, and Qt's own options on the command line.
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "support/PictureFixtures.h"
#include "ui/InputListBox.h"
#include "ui/QtOptions.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Drives the main window's input list with clicks, keys and hand-made drag events, then compares
// its rows, the item paths, the engine's output name and the files written. The fixture's helpers
// write small subtitle pairs into a temporary folder, load them and read the list back. Dialogs
// are answered by a ModalScript, built before the press that opens them and asked afterwards
// whether its steps ran. The last two tests need no window: one calls the option filter directly,
// the other starts the built program as a separate process and checks its exit code, its output
// and the merged file.
class InputListTest : public MainWindowTest {
 protected:
  ui::InputListBox* List() { return Control<ui::InputListBox>(form_, "ListBoxInputVobsubs"); }
  QString Path(const std::string& name) { return QString::fromStdString(dir_.File(name)); }
  // Waits until every listed input is read and its row shown.
  void WaitForRows() {
    // qWaitFor keeps the event loop running while it waits, so reading can go on. A failed ASSERT
    // leaves only this helper, and the calling test carries on with its next line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_.ReadingInputs(); }));
  }
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; i < List()->count(); ++i) rows << List()->item(i)->text();
    return rows;
  }
  // Three pairs, A, B and C, loaded in that order.
  void LoadThree() {
    WritePair(dir_, "A", {"en"});
    WritePair(dir_, "B", {"it"});
    WritePair(dir_, "C", {"el"});
    ASSERT_TRUE(Load({"A.idx", "B.idx", "C.idx"}).empty());
  }
  // Gives full paths in the temporary folder, in the form ItemPaths returns, so the two can be
  // compared directly.
  std::vector<std::string> Paths(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back(dir_.File(name));
    return paths;
  }
  // The paths the items stand for, as text a failure prints.
  std::vector<std::string> ItemPaths() {
    std::vector<std::string> paths;
    for (const QString& item : Items()) paths.push_back(item.toStdString());
    return paths;
  }
};

TEST_F(InputListTest, EachRowSaysWhatItsInputIsWithTheFirstMarkedAsLeading) {
  testing::PlainPicture forced;
  forced.forced = true;
  // Each entry is a stream with its pictures. "en" holds a forced and a plain one, so its row says
  // "2 subtitles, 1 forced"; "fr" holds one plain picture, hence "1 subtitle, 0 forced".
  WritePictureStreams(dir_, "Film.en", {{"en", {forced, {}}}, {"fr", {{}}}});
  WritePictureStreams(dir_, "Film.it", {{"it", {{}}}});
  WritePictureStreams(dir_, "Film.el", {{"el", {{}, {}}}});
  // Only the index stays. The row can still give the language and the number of subtitles, but it
  // has no forced count and ends in "no .sub".
  ASSERT_TRUE(RemoveFile(dir_.File("Film.it.sub")));
  ASSERT_TRUE(Load({"Film.en.idx", "Film.it.idx", "Film.el.idx"}).empty())
      << "a missing .sub is shown, not refused";
  // Load can return while the inputs are still being read, so the rows are compared only after
  // this wait.
  WaitForRows();
  EXPECT_EQ(Rows(), (QStringList{
                        "[First] Film.en.idx - en English, 2 subtitles, 1 forced; fr French, 1 "
                        "subtitle, 0 forced",
                        "(!) Film.it.idx - it Italian, 1 subtitle - no .sub",
                        "Film.el.idx - el Greek, 2 subtitles, 0 forced",
                    }));
  EXPECT_TRUE(List()->item(0)->font().bold()) << "the first leads";
  EXPECT_FALSE(List()->item(1)->font().bold());
  EXPECT_EQ(List()->item(1)->toolTip(), Path("Film.it.idx") + "\nno .sub");
  // Only the beginning is compared, so the tooltip may go on after these words.
  EXPECT_TRUE(
      List()->item(0)->toolTip().startsWith(Path("Film.en.idx") + "\nFirst: names the output"));
}

TEST_F(InputListTest, MoveButtonsAltArrowsAndDragsOrderTheList) {
  LoadThree();
  // Alt+Up and Alt+Down are the window's shortcuts, taken while it is active.
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  enum class Step { kButtonUp, kButtonDown, kAltUp, kAltDown, kDrag };
  struct Case {
    const char* name;
    Step step;
    int row;  // selected first, or dragged
    int to;   // where a drag drops it
    std::initializer_list<const char*> order;
    int current_after;
  };
  // The cases share one list, and each starts from the order the one before it left, so adding,
  // removing or moving a case changes what the later ones must expect. From A, B, C, "Move up" on
  // row 2 gives A, C, B with row 1 current; "Alt+Up" on row 1 then gives C, A, B with row 0
  // current. The current row follows the item that moved.
  const Case cases[] = {
      {"Move up", Step::kButtonUp, 2, 0, {"A.idx", "C.idx", "B.idx"}, 1},
      {"Alt+Up", Step::kAltUp, 1, 0, {"C.idx", "A.idx", "B.idx"}, 0},
      {"Alt+Up on the first", Step::kAltUp, 0, 0, {"C.idx", "A.idx", "B.idx"}, 0},
      {"Move down", Step::kButtonDown, 0, 0, {"A.idx", "C.idx", "B.idx"}, 1},
      {"Alt+Down", Step::kAltDown, 1, 0, {"A.idx", "B.idx", "C.idx"}, 2},
      {"the last dragged onto the first", Step::kDrag, 2, 0, {"C.idx", "A.idx", "B.idx"}, 0},
      {"the first dragged below the last", Step::kDrag, 0, -1, {"A.idx", "B.idx", "C.idx"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List()->setCurrentRow(c.row);
    List()->setFocus();
    switch (c.step) {
      case Step::kButtonUp:
        Control<QPushButton>(form_, "ButtonMoveUp")->click();
        break;
      case Step::kButtonDown:
        Control<QPushButton>(form_, "ButtonMoveDown")->click();
        break;
      case Step::kAltUp:
        QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
        break;
      case Step::kAltDown:
        QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
        break;
      case Step::kDrag: {
        QMimeData data;
        // The drag carries the row number as decimal text under the list's own format, so dragging
        // row 2 carries "2". The events are sent by hand, which avoids the blocking loop of a real
        // drag.
        data.setData(QString::fromLatin1(ui::InputListBox::kRowFormat), QByteArray::number(c.row));
        // A `to` of -1 means below the rows: subtracting (-4, 4) from the bottom left corner gives
        // a point 4 pixels to the right and 4 up. It lies on no item as long as the three rows do
        // not fill the list.
        const QPoint at = c.to >= 0 ? List()->visualItemRect(List()->item(c.to)).center()
                                    : List()->viewport()->rect().bottomLeft() - QPoint(-4, 4);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &enter);
        // Sent by hand, the drop would arrive even after a refused enter, so acceptance is checked
        // here.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &drop);
        ASSERT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();  // the list is drawn anew after the drop
        break;
      }
    }
    EXPECT_EQ(ItemPaths(), Paths(c.order));
    EXPECT_EQ(List()->currentRow(), c.current_after);
    // The output's name is built from the first letter of the first input: "C.idx" gives
    // "C.Muxed.idx". This works only while the test's file names have a single letter before the
    // extension.
    EXPECT_EQ(form_.engine().MergedIdxPath(),
              dir_.File(std::string(*c.order.begin()).substr(0, 1) + ".Muxed.idx"))
        << "the first names the output";
  }
}

// A step for the save dialog: types `path` as the file name and confirms.
ModalScript::Step SaveAs(const std::string& path) {
  // The path is copied into the step, which runs later, when the dialog opens, and must not depend
  // on the caller's string.
  return [path](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr) << modal.metaObject()->className();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("SaveDialog"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog makes accept() protected, while QDialog has it public. The call through the base
    // is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  };
}

// A step for the question about outputs that exist: clicks the button named `button`.
ModalScript::Step Click(const char* button) {
  // Only the pointer is kept, so the name must outlive the step, as a string literal does.
  return [button](QWidget& modal) {
    EXPECT_EQ(modal.objectName(), QStringLiteral("OutputsExistBox"));
    auto* chosen = modal.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(chosen, nullptr) << button;
    chosen->click();
  };
}

TEST_F(InputListTest, SaveAsNamesTheMergedPairAndExistingOutputsAreReplacedOrKept) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  ASSERT_TRUE(MakeFolder(dir_.File("Out")));
  // Given without an extension, the name yields both Joined.sub and Joined.idx. Further down,
  // "Other.idx" is given with one and its pair is still Other.sub and Other.idx.
  const std::string joined = dir_.File("Out/Joined");
  {
    ModalScript modals({SaveAs(joined)});
    Control<QPushButton>(form_, "ButtonSaveAs")->click();
    EXPECT_TRUE(modals.StepsUsed());
  }
  const std::vector<Box> done{{"message", "Braidwell",
                               "All done !\nGenerated Files : \n" + QString::fromStdString(joined) +
                                   ".sub\n" + QString::fromStdString(joined) + ".idx"}};
  // Nothing exists under this name yet, so no question comes up and the closing message is the
  // only box.
  EXPECT_EQ(Press("ButtonMux"), done);
  const std::string merged = ReadFile(joined + ".sub");
  // Each input has one stream of two subtitles. The first input's stream gets number 0x20 and the
  // second's 0x21, each appearing twice.
  EXPECT_EQ(SubstreamNumbers(merged), (std::vector<int>{0x20, 0x20, 0x21, 0x21}));

  // The outputs exist now. Replace, while the mux fails: the old pair stays whole.
  std::filesystem::rename(FsPath(dir_.File("B.sub")), FsPath(dir_.File("B.away")));
  {
    ModalScript modals({Click("ButtonReplace")});
    Control<QPushButton>(form_, "ButtonMux")->click();
    EXPECT_TRUE(modals.StepsUsed());
    // The question was answered by the step and is not among the boxes, so only the error is left.
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(modals.Boxes().size(), 1U);
    EXPECT_EQ(modals.Boxes()[0].kind, QStringLiteral("error"));
  }
  EXPECT_EQ(ReadFile(joined + ".sub"), merged);
  EXPECT_TRUE(ReadFile(joined + ".idx").starts_with("# VobSub index file"));

  // Replace with B back, after the old pair was changed: the new pair takes its place.
  std::filesystem::rename(FsPath(dir_.File("B.away")), FsPath(dir_.File("B.sub")));
  // The changed content makes the next comparison mean something: with the old pair intact, a mux
  // that wrote nothing would pass too.
  WriteFile(joined + ".sub", "old");
  {
    ModalScript modals({Click("ButtonReplace")});
    Control<QPushButton>(form_, "ButtonMux")->click();
    EXPECT_TRUE(modals.StepsUsed());
    EXPECT_EQ(modals.Boxes(), done);
  }
  EXPECT_EQ(ReadFile(joined + ".sub"), merged);

  // Another name: the pair goes there and the one before is left alone.
  WriteFile(joined + ".sub", "old");
  const std::string other = dir_.File("Other.idx");
  {
    // The steps are used in order: first the question about existing outputs, then the save dialog
    // that its answer opens.
    ModalScript modals({Click("ButtonOtherName"), SaveAs(other)});
    Control<QPushButton>(form_, "ButtonMux")->click();
    EXPECT_TRUE(modals.StepsUsed());
  }
  EXPECT_EQ(ReadFile(dir_.File("Other.sub")), merged);
  EXPECT_EQ(ReadFile(joined + ".sub"), "old");

  // Remove All forgets the name chosen.
  EXPECT_TRUE(Press("ButtonRemoveAll").empty());
  // B is loaded first this time, so the expected name differs both from the one chosen and from
  // the default the earlier order would give.
  ASSERT_TRUE(Load({"B.idx", "A.idx"}).empty());
  EXPECT_EQ(form_.engine().MergedIdxPath(), dir_.File("B.Muxed.idx"));
}

TEST_F(InputListTest, TheEditDialogsValuesReachTheMergedPair) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  WaitForRows();
  List()->setCurrentRow(1);
  // F2 is the window's shortcut, taken while it is active.
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  QString preview_before;
  QString preview_after;
  {
    // The step writes to the two preview strings by reference, so they are declared outside the
    // block. One is read before the first change, the other after the last.
    ModalScript modals({[&](QWidget& modal) {
      ASSERT_EQ(modal.objectName(), QStringLiteral("EditDialog"));
      preview_before = Control<QLabel>(modal, "LabelEditPreview")->text();
      Control<QComboBox>(modal, "ComboEditLanguage")->setCurrentText(QStringLiteral("German"));
      Control<QLineEdit>(modal, "EditStreamName")->setText(QStringLiteral("Deutsch"));
      // The preset fills From and To.
      Control<QComboBox>(modal, "ComboEditPreset")->setCurrentIndex(2);
      EXPECT_EQ(Control<QLineEdit>(modal, "EditFpsFrom")->text(), QStringLiteral("25"));
      EXPECT_EQ(Control<QLineEdit>(modal, "EditFpsTo")->text(), QStringLiteral("23.976"));
      Control<QLineEdit>(modal, "EditShift")->setText(QStringLiteral("+2s"));
      // The times are scaled first and shifted afterwards: 1 s x 25 / 23.976 = 1.043 s, plus 2 s
      // gives 3.043 s; 2 s becomes 2.085 s, then 4.085 s. Shifting first would give 3.128 s for
      // the first.
      preview_after = Control<QLabel>(modal, "LabelEditPreview")->text();
      static_cast<QDialog&>(modal).accept();
    }});
    QTest::keyClick(List(), Qt::Key_F2);
    EXPECT_TRUE(modals.StepsUsed());
  }
  EXPECT_EQ(preview_before,
            QStringLiteral("First subtitle: 00:00:01.000 -> 00:00:01.000\nLast subtitle: "
                           "00:00:02.000 -> 00:00:02.000\nLeft out: 0 before 00:00:00"));
  // 1 s and 2 s, slowed by 25 / 23.976 and 2 s later.
  EXPECT_EQ(preview_after,
            QStringLiteral("First subtitle: 00:00:01.000 -> 00:00:03.043\nLast subtitle: "
                           "00:00:02.000 -> 00:00:04.085\nLeft out: 0 before 00:00:00"));
  // The row still names the input's own language, "it Italian"; the values from the dialog follow
  // as a list of edits.
  EXPECT_EQ(List()->item(1)->text(),
            QStringLiteral("B.idx - it Italian, 2 subtitles, 0 forced - edits: de, \"Deutsch\", "
                           "+2.000 s, 25 -> 23.976"));

  // A value the options refuse keeps the dialog open with their message.
  {
    // accept() must leave the dialog open here, so reject() ends it and lets the click below
    // return. The refused 26 is dropped and the earlier edits stay, as the merged times further
    // down show.
    ModalScript modals({[&](QWidget& modal) {
      Control<QLineEdit>(modal, "EditFpsTo")->setText(QStringLiteral("26"));
      static_cast<QDialog&>(modal).accept();
      EXPECT_TRUE(modal.isVisible()) << "still open";
      EXPECT_TRUE(Control<QLabel>(modal, "LabelEditPreview")->text().startsWith("--fps"));
      static_cast<QDialog&>(modal).reject();
    }});
    Control<QPushButton>(form_, "ButtonEdit")->click();
    EXPECT_TRUE(modals.StepsUsed());
  }

  const QString base = Path("A.Muxed");
  EXPECT_EQ(Press("ButtonMux").size(), 1U);
  const std::string merged = ReadFile(dir_.File("A.Muxed.idx"));
  // A's stream has index 0 and B's index 1. B's is the last, so the text from here to the end
  // holds only its timestamps and a match cannot come from A. The index file puts a colon before
  // the milliseconds, where the preview has a point.
  const std::size_t german = merged.find("id: de, index: 1");
  ASSERT_NE(german, std::string::npos) << merged;
  const std::string section = merged.substr(german);
  EXPECT_NE(section.find("timestamp: 00:00:03:043"), std::string::npos) << section;
  EXPECT_NE(section.find("timestamp: 00:00:04:085"), std::string::npos) << section;
  EXPECT_NE(merged.find("Deutsch"), std::string::npos);
}

TEST(QtOptionsTest, QtsOwnOptionsAreNoInputs) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> inputs;
  };
  // An option with a value takes the next argument with it unless the value follows "=", and
  // "-reverse" takes none. A missing value at the end must not lead past the last argument.
  // Unknown dash options and words without a dash stay, in their order.
  const Case cases[] = {
      {"none", {"a.idx", "b.idx"}, {"a.idx", "b.idx"}},
      {"a style", {"-style", "Fusion", "a.idx"}, {"a.idx"}},
      {"a style after =", {"-style=Fusion", "a.idx"}, {"a.idx"}},
      {"two dashes", {"--style", "Fusion", "a.idx"}, {"a.idx"}},
      {"alone", {"a.idx", "-reverse", "b.idx"}, {"a.idx", "b.idx"}},
      {"platform and geometry",
       {"-platform", "offscreen", "-qwindowgeometry", "400x300+0+0", "a.idx"},
       {"a.idx"}},
      {"a value missing at the end", {"a.idx", "-style"}, {"a.idx"}},
      {"another dash option stays", {"-x", "a.idx"}, {"-x", "a.idx"}},
      {"s1 stays", {"s1", "-reverse"}, {"s1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::WithoutQtOptions(c.arguments), c.inputs);
  }
}

TEST(QtOptionsTest, TheProgramGivesQtItsOptionsAndMuxesTheRest) {
  TempDir dir;
  // The inputs get different numbers of subtitles, 2 and 3, so the merged file shows which stream
  // came from which.
  const std::string a = WritePair(dir, "A", {"en"}, 2);
  const std::string b = WritePair(dir, "B", {"it"}, 3);
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without this variable the platform has to come from the -platform argument, so the test
  // notices if that never reaches Qt.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // Qt's log messages go to standard error, which is expected to be empty below.
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(BRAIDWELL_EXECUTABLE),
                {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
                 QStringLiteral("Fusion"), QStringLiteral("-reverse"), QString::fromStdString(a),
                 QString::fromStdString(b)});
  // No one is there to close a window, so the program must finish the job and quit within 60
  // seconds. The wait also fails if it could not be started.
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";
  EXPECT_EQ(program.exitCode(), 0);
  // Taken as inputs, each option would be a file skipped with a warning.
  EXPECT_EQ(program.readAllStandardError().toStdString(), "");
  EXPECT_EQ(program.readAllStandardOutput().toStdString(),
            dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n");
  // A's two subtitles come under 0x20 and B's three under 0x21, so the inputs kept their order on
  // the command line.
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21, 0x21}));
}

}  // namespace
}  // namespace braidwell::testing
