// The keyboard and drag and drop: Enter on a focused button, Delete in the
// list, and .idx files dropped on the main window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "ui/AboutWindow.h"
#include "ui/BuildSettings.h"
#include "ui/InputListBox.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

QString StatusLine(int count, int streams) {
  return QStringLiteral("Total vobsub files loaded : %1 - total subtitles : %2/99")
      .arg(count)
      .arg(streams);
}

class KeyboardAndDropTest : public MainWindowTest {
 protected:
  struct Dropped {
    bool accepted_enter;     // the window took the drag when it came in
    std::vector<Box> boxes;  // what the drop showed
  };

  // Drags files of the folder (by name, in this order) onto the main window
  // and drops them there, as a file manager does.
  Dropped Drop(const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
      urls << QUrl::fromLocalFile(QString::fromStdString(dir_.File(name.toStdString())));
    }
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form_.rect().center();
    ModalScript modals;
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form_, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form_, &drop);
    return {enter.isAccepted(), modals.Boxes()};
  }

  QString Path(const char* name) { return QString::fromStdString(dir_.File(name)); }
  ui::InputListBox* List() { return Control<ui::InputListBox>(form_, "ListBoxInputVobsubs"); }
};

TEST_F(KeyboardAndDropTest, EnterPressesTheFocusedButton) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  struct Case {
    const char* button;
    Qt::Key key;        // Return, or Enter of the keypad
    const char* modal;  // the window the press opens, when it opens one
    QString status;     // the status line after it
    QStringList items;  // the list after it
  };
  // Mux while it can act: with both inputs, before any goes.
  const QString all_done = QStringLiteral("All done !");
  const Case cases[] = {
      {"ButtonLoadVobsubs", Qt::Key_Return, "OpenDialog", StatusLine(2, 2), {"A.idx", "B.idx"}},
      {"ButtonMux", Qt::Key_Return, "MessageBox", QStringLiteral("All Done"), {"A.idx", "B.idx"}},
      {"ButtonRemoveSelectedVobsub", Qt::Key_Enter, nullptr, StatusLine(1, 1), {"B.idx"}},
      {"ButtonAbout", Qt::Key_Return, "FormAbout", StatusLine(1, 1), {"B.idx"}},
      {"ButtonRemoveAll", Qt::Key_Enter, nullptr, StatusLine(0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (std::string(c.button) == "ButtonRemoveSelectedVobsub") List()->setCurrentRow(0);
    QStringList opened;
    ModalScript modals({[&](QWidget& modal) {
      opened << (modal.objectName().isEmpty() ? QString::fromLatin1(modal.metaObject()->className())
                                              : modal.objectName());
      if (modal.objectName() == QStringLiteral("OpenDialog")) {
        Choose(dir_.path(), {"A.idx", "B.idx"})(modal);
      } else {
        if (qobject_cast<QDialog*>(&modal) != nullptr && modal.objectName() != "FormAbout") {
          EXPECT_TRUE(Read(modal).text.startsWith(all_done)) << Read(modal).text.toStdString();
        }
        modal.close();
      }
    }});
    auto* button = Control<QPushButton>(form_, c.button);
    button->setFocus();
    QTest::keyClick(button, c.key);
    EXPECT_EQ(opened, c.modal == nullptr ? QStringList() : QStringList{c.modal});
    EXPECT_EQ(Status(), c.status);
    QStringList items;
    for (const char* name : {"A.idx", "B.idx"}) {
      if (c.items.contains(QString::fromLatin1(name))) items << Path(name);
    }
    EXPECT_EQ(Items(), items);
  }

  // Enter with Ctrl held is no press.
  auto* remove_all = Control<QPushButton>(form_, "ButtonRemoveAll");
  form_.SetStatusText("untouched");
  remove_all->setFocus();
  QTest::keyClick(remove_all, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Status(), QStringLiteral("untouched"));
}

TEST_F(KeyboardAndDropTest, EnterPressesTheFocusedButtonOfTheAboutWindow) {
  UrlRecorder browser;
  ModalScript modals({[&](QWidget& modal) {
    auto* memo = Control<QPlainTextEdit>(modal, "MemoAbout");
    // The platform activates the window a moment after it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }));
    QTest::keyClick(memo, Qt::Key_Return);  // the text box has the focus: no link opens
    for (const char* name : {"ButtonVisitSite", "ButtonCheckVersion"}) {
      auto* button = Control<QPushButton>(modal, name);
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Return);
    }
    EXPECT_TRUE(modal.isVisible()) << "the window stays open";
    modal.close();
  }});
  Control<QPushButton>(form_, "ButtonAbout")->click();
  EXPECT_TRUE(modals.StepsUsed());
  EXPECT_EQ(browser.Urls(),
            (std::vector<QUrl>{QUrl(ui::kProductPageUrl), QUrl(ui::kDownloadPageUrl)}));
}

TEST_F(KeyboardAndDropTest, DeleteInTheListRemovesTheSelectedItem) {
  // 16 + 17 streams: the warning shows until the second file goes.
  WritePair(dir_, "A", std::vector<std::string>(16, "en"));
  WritePair(dir_, "B", std::vector<std::string>(17, "it"));
  WritePair(dir_, "C", {"el"});
  ASSERT_TRUE(Load({"A.idx", "B.idx", "C.idx"}).empty());
  ASSERT_TRUE(WarningShown());

  List()->setFocus();
  List()->setCurrentRow(1);
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Items(), (QStringList{Path("A.idx"), Path("C.idx")}));
  EXPECT_EQ(Status(), StatusLine(2, 17));
  EXPECT_FALSE(WarningShown());
  EXPECT_EQ(form_.engine().Inputs().at(1), dir_.File("C.idx")) << "the engine holds the same list";

  // The item that moved up is selected: a second Delete removes it, a third
  // the last one left.
  EXPECT_EQ(List()->selectedItems(), QList<QListWidgetItem*>{List()->item(1)});
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Items(), QStringList{Path("A.idx")});
  EXPECT_EQ(List()->selectedItems(), QList<QListWidgetItem*>{List()->item(0)});
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Status(), StatusLine(0, 0));
  ASSERT_TRUE(Load({"A.idx", "C.idx"}).empty());

  // Nothing selected: nothing is removed, and the totals are counted again.
  List()->clearSelection();
  form_.SetStatusText("untouched");
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Items().size(), 2);
  EXPECT_EQ(Status(), StatusLine(2, 17));

  // Disabled while a command runs, the list takes no key.
  form_.SetControlsEnabled(false);
  List()->setCurrentRow(0);
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Items().size(), 2);
  form_.SetControlsEnabled(true);
}

TEST_F(KeyboardAndDropTest, TheListShowsWhereTheFocusIs) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  // The list has the keyboard after the open dialog; it is taken away first.
  Control<QWidget>(form_, "ButtonAbout")->setFocus();
  List()->setCurrentRow(-1);
  form_.activateWindow();
  // Given by a call, not by a key: some styles show the focus only after a key.
  List()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); }));
  EXPECT_EQ(List()->currentRow(), 0) << "the focus came with a current item";
  EXPECT_TRUE(List()->selectedItems().isEmpty()) << "which is not selected by that";

  // A frame in the text's colour along the current item's left edge, drawn
  // while the list has the focus only.
  const QRect item = List()->visualItemRect(List()->item(0));
  const QPoint item_left = List()->viewport()->mapTo(List(), item.topLeft());
  const QColor text = List()->palette().color(QPalette::Text);
  const auto frame_dots = [&] {
    const QImage drawn = List()->grab().toImage();
    int dots = 0;
    for (int y = item_left.y(); y < item_left.y() + item.height(); ++y) {
      if (drawn.pixelColor(item_left.x(), y) == text) ++dots;
    }
    return dots;
  };
  EXPECT_GT(frame_dots(), 0) << "the focus shows";
  Control<QWidget>(form_, "ButtonMux")->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->hasFocus(); }));
  EXPECT_EQ(frame_dots(), 0) << "and goes with the focus";
}

TEST_F(KeyboardAndDropTest, DroppedIndexFilesAreLoadedInTheirOrder) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it", "el"});
  WritePair(dir_, "C", {"de"});
  WriteFile(dir_.File("notes.txt"), "not an index");

  const Dropped dropped = Drop({"C.idx", "notes.txt", "A.idx", "B.idx"});
  EXPECT_TRUE(dropped.accepted_enter);
  EXPECT_TRUE(dropped.boxes.empty());
  EXPECT_EQ(Items(), (QStringList{Path("C.idx"), Path("A.idx"), Path("B.idx")}));
  EXPECT_EQ(Status(), StatusLine(3, 4));
  EXPECT_EQ(form_.engine().Inputs().at(2), dir_.File("B.idx"));

  // A drop without an index file is refused at the door and changes nothing.
  const Dropped text_only = Drop({"notes.txt"});
  EXPECT_FALSE(text_only.accepted_enter);
  EXPECT_EQ(Items().size(), 3);
}

TEST_F(KeyboardAndDropTest, ADroppedFolderBringsItsIndexesAndADroppedSubItsIndex) {
  ASSERT_TRUE(MakeFolder(dir_.File("Films")));
  WritePair(dir_, "Films/C", {"de"});
  WritePair(dir_, "Films/A", {"en"});
  WritePair(dir_, "Films/B", {"it"});
  WritePair(dir_, "D", {"el"});
  WriteFile(dir_.File("Lonely.sub"), "");
  ASSERT_TRUE(MakeFolder(dir_.File("Empty")));

  // The folder's in name order, the .sub's index, and a box for what is not there.
  const Dropped dropped = Drop({"Films", "D.sub", "Lonely.sub", "Empty"});
  EXPECT_TRUE(dropped.accepted_enter);
  EXPECT_EQ(Items(), (QStringList{Path("Films/A.idx"), Path("Films/B.idx"), Path("Films/C.idx"),
                                  Path("D.idx")}));
  EXPECT_EQ(dropped.boxes,
            (std::vector<Box>{{"message", "Braidwell",
                               "The file " + Path("Lonely.sub") + " has no .idx beside it.\n" +
                                   "The folder " + Path("Empty") + " holds no .idx file."}}));
  EXPECT_EQ(Status(), StatusLine(4, 4));

  // Dropped again: nothing is listed twice.
  EXPECT_EQ(
      Drop({"D.idx"}).boxes,
      (std::vector<Box>{{"message", "Braidwell", Path("D.idx") + " is already in the list."}}));
  EXPECT_EQ(Items().size(), 4);
}

TEST_F(KeyboardAndDropTest, DropsKeepTheLimitsOfLoad) {
  QStringList names;
  for (int i = 0; i < 100; ++i) {
    const std::string name = "F" + std::to_string(100 + i);
    WritePair(dir_, name, {"en"});
    names << QString::fromStdString(name + ".idx");
  }
  const std::vector<Box> refused{
      {"message", "Braidwell", QStringLiteral("Please load from 1 up to 99 vobsub files.")}};
  EXPECT_EQ(Drop(names).boxes, refused);
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Status(), QStringLiteral("Nothing to do"));

  // 98 listed, two more dropped: refused; one more: taken, with the warning.
  ASSERT_TRUE(Drop(names.mid(0, 98)).boxes.empty());
  EXPECT_EQ(Drop(names.mid(98, 2)).boxes, refused);
  EXPECT_EQ(Items().size(), 98);
  EXPECT_TRUE(Drop(names.mid(98, 1)).boxes.empty());
  EXPECT_EQ(Items().size(), 99);
  EXPECT_EQ(Status(), StatusLine(99, 99));
  EXPECT_TRUE(WarningShown());
}

TEST_F(KeyboardAndDropTest, ADropWhileACommandRunsDoesNothing) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  // While Load waits on its dialog, B is dropped; then the dialog loads A.
  ModalScript modals({[&](QWidget& dialog) {
    const Dropped dropped = Drop({"B.idx"});
    EXPECT_FALSE(dropped.accepted_enter);
    Choose(dir_.path(), {"A.idx"})(dialog);
  }});
  Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
  EXPECT_TRUE(modals.StepsUsed());
  EXPECT_EQ(Items(), QStringList{Path("A.idx")});
  EXPECT_EQ(Status(), StatusLine(1, 1));
}

}  // namespace
}  // namespace braidwell::testing
