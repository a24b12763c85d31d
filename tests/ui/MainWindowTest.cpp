// The main window's layout and the operations the engine drives it with.
#include <QAbstractButton>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "io/IoError.h"
#include "ui/InputListBox.h"
#include "ui/MessageDialog.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Finds each control by its object name and compares it with a table of its parent, place, texts
// and state in a freshly opened window. The names are therefore part of what the tests rely on:
// renaming a control breaks the lookup here and in the other window tests.
TEST_F(MainWindowTest, LayoutMatchesTheForm) {
  struct Case {
    const char* name;
    const char* parent;  // object name of the parent widget
    QRect geometry;      // an empty size: the width follows the text, only the place counts
    const char* text;
    const char* tooltip;
    bool visible;
  };
  // Places are relative to the parent, so the buttons in the group count from the group box's
  // corner, not the window's. The bar starts at 388 and is 13 high, which ends it exactly at the
  // window's height of 401.
  const Case cases[] = {
      // Labels under the group box; their width follows the text.
      {"LabelStatusInfo", "FormMain", {8, 352, 0, 0}, "Status : ", "", true},
      {"LabelStatus", "FormMain", {48, 352, 0, 0}, "Nothing to do", "", true},
      {"LabelWarning",
       "FormMain",
       {8, 368, 0, 0},
       "WARNING: no player support [more than 32 subs]!",
       "",
       false},
      // The group and what it holds.
      {"GroupBoxVobsub", "FormMain", {8, 8, 393, 305}, "Input Vobsubs", "", true},
      {"ButtonLoadVobsubs", "GroupBoxVobsub", {8, 272, 65, 25}, "&Load", "Load IDX", true},
      {"ButtonRemoveSelectedVobsub",
       "GroupBoxVobsub",
       {136, 272, 105, 25},
       "Remove &selected",
       "Delete",
       true},
      // Its top edge is checked below: it lies under the group's title.
      {"ListBoxInputVobsubs", "GroupBoxVobsub", {8, 16, 369, 219}, "", "", true},
      {"ButtonMoveUp", "GroupBoxVobsub", {8, 242, 85, 25}, "Move &up", "Alt+Up", true},
      {"ButtonMoveDown", "GroupBoxVobsub", {98, 242, 85, 25}, "Move &down", "Alt+Down", true},
      {"ButtonEdit", "GroupBoxVobsub", {304, 242, 75, 25}, "&Edit...", "F2", true},
      {"ButtonRemoveAll", "GroupBoxVobsub", {304, 272, 75, 25}, "Remove &All", "", true},
      // The commands and the bar at the bottom edge.
      {"ButtonSaveAs",
       "FormMain",
       {16, 320, 90, 25},
       "Sa&ve as...",
       "The merged pair's name and folder",
       true},
      {"ButtonMux", "FormMain", {152, 320, 90, 25}, "&Mux", "", true},
      {"ButtonAbout", "FormMain", {308, 320, 90, 25}, "A&bout", "", true},
      {"ProgressBar", "FormMain", {0, 388, 406, 13}, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* control = Control<QWidget>(form_, c.name);
    ASSERT_NE(control, nullptr);
    // Checked before the geometry, since the same coordinates under another parent would be
    // another place.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    QPoint place = c.geometry.topLeft();
    if (control->objectName() == QStringLiteral("LabelStatus")) {
      // It follows "Status : " on its line and moves right when that runs past it.
      const auto* info = Control<QLabel>(form_, "LabelStatusInfo");
      // The table leaves 48 - 8 = 40 pixels for "Status : ". With a font that needs 46, the label
      // is expected 6 pixels further right, at 54; with a narrower text it stays at 48.
      place.rx() += std::max(0, info->fontMetrics().horizontalAdvance(info->text()) - 40);
    }
    // A QRect of size 0 by 0 counts as empty, which is how the table marks the labels whose size
    // depends on the font.
    if (c.geometry.isEmpty()) {
      EXPECT_EQ(control->pos(), place);
    } else if (control->objectName() == QStringLiteral("ListBoxInputVobsubs")) {
      const QRect list = control->geometry();
      EXPECT_EQ(list.left(), 8);
      EXPECT_EQ(list.width(), 369);
      // The bottom edge is 16 + 219 - 1 = 234. If the group's contents begin at 20, the list
      // starts there and is 215 high, so a taller title costs list height and does not push the
      // list down onto the buttons below.
      EXPECT_EQ(list.bottom(), c.geometry.bottom()) << "the bottom edge stays";
      // Inside the group box, below its title and frame.
      const int inside = Control<QGroupBox>(form_, "GroupBoxVobsub")->contentsRect().top();
      EXPECT_EQ(list.top(), std::max(16, inside));
    } else {
      EXPECT_EQ(control->geometry(), c.geometry);
    }
    // Stays empty for controls that are neither label, button nor group box, which matches the
    // empty text the table gives for the list and the bar.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(control->toolTip(), QString::fromLatin1(c.tooltip));
    // isVisible() is true only when the parents are shown as well, so this needs the window to be
    // open.
    EXPECT_EQ(control->isVisible(), c.visible);
    // With the list empty, Mux and Remove selected have nothing to act on.
    const bool idle = c.name == std::string_view("ButtonMux") ||
                      c.name == std::string_view("ButtonRemoveSelectedVobsub");
    // The rest of the table, Move up, Move down and Edit included, is expected to be enabled even
    // with an empty list.
    EXPECT_EQ(control->isEnabled(), !idle);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      // Auto-sized labels show all of their text.
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
  }

  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Braidwell By Korvane"));
  EXPECT_EQ(form_.size(), QSize(406, 401));
  // Equal minimum and maximum sizes are what fixes the size of a Qt window.
  EXPECT_EQ(form_.minimumSize(), form_.maximumSize()) << "the user cannot resize it";
  EXPECT_FALSE(form_.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(Control<QPushButton>(form_, "ButtonMux")->font().bold());
  EXPECT_FALSE(Control<QPushButton>(form_, "ButtonAbout")->font().bold());
  EXPECT_EQ(Control<QLabel>(form_, "LabelWarning")->palette().color(QPalette::WindowText),
            QColor(Qt::red))
      << "red reads on the default scheme's background";

  auto* bar = Control<QProgressBar>(form_, "ProgressBar");
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(list->isSortingEnabled());

  // The dialog can be looked up before Load is ever pressed, so its settings are read here without
  // opening it.
  auto* dialog = Control<QFileDialog>(form_, "OpenDialog");
  // ExistingFiles allows several files to be picked at once, which the loading tests depend on.
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.idx")});
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheGroupThenTheCommands) {
  QStringList order;
  QWidget* widget = Control<QWidget>(form_, "ButtonLoadVobsubs");
  // The focus chain is a ring that also holds widgets Tab does not stop at, so those are filtered
  // out by their focus policy. The policy does not depend on the enabled state, so Mux and Remove
  // selected are listed although they are disabled now. The limit of 40 steps ends the walk if
  // fewer than ten such widgets exist.
  for (int steps = 0; steps < 40 && order.size() < 10; ++steps) {
    if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(order,
            (QStringList{"ButtonLoadVobsubs", "ButtonRemoveSelectedVobsub", "ListBoxInputVobsubs",
                         "ButtonMoveUp", "ButtonMoveDown", "ButtonEdit", "ButtonRemoveAll",
                         "ButtonSaveAs", "ButtonMux", "ButtonAbout"}));
}

TEST_F(MainWindowTest, StartsCentredOnTheDesktop) {
  // The available geometry leaves out areas the desktop reserves, such as a task bar. The distance
  // is the horizontal and vertical offsets added up: 3 and 3 pass, 4 and 3 do not.
  const QRect desktop = form_.screen()->availableGeometry();
  // Within a few pixels: the rounding of odd sizes and the frame may shift it.
  EXPECT_LE((form_.geometry().center() - desktop.center()).manhattanLength(), 6);
}

TEST_F(MainWindowTest, DisabledControlsStartNoCommand) {
  WritePair(dir_, "A", {"en"});
  // One item is needed so that there is a row to click, first in vain and then with effect.
  ASSERT_TRUE(Load({"A.idx"}).empty());
  auto* list = Control<ui::InputListBox>(form_, "ListBoxInputVobsubs");

  form_.SetControlsEnabled(false);
  for (const char* name : {"ListBoxInputVobsubs", "ButtonLoadVobsubs", "ButtonRemoveAll",
                           "ButtonRemoveSelectedVobsub", "ButtonAbout", "ButtonMux"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Control<QWidget>(form_, name)->isEnabled());
  }
  {
    // A real mouse click: the group box and the buttons refuse it.
    ModalScript modals;
    QTest::mouseClick(Control<QPushButton>(form_, "ButtonLoadVobsubs"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(form_, "ButtonAbout"), Qt::LeftButton);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // Gives a window that opens with a delay time to appear, so that the empty result below means
    // something.
    QTest::qWait(50);
    EXPECT_TRUE(modals.Boxes().empty());
    EXPECT_TRUE(list->selectedItems().isEmpty());
  }
  EXPECT_TRUE(Control<QLabel>(form_, "LabelStatus")->isEnabled()) << "labels keep showing";
  EXPECT_TRUE(Control<QProgressBar>(form_, "ProgressBar")->isVisible());

  form_.SetControlsEnabled(true);
  // The same click on the same row as before, now with effect, which shows that it was the
  // disabled state that stopped it and not a missed position.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(list->selectedItems().size(), 1);
  ModalScript modals({Cancel()});
  QTest::mouseClick(Control<QPushButton>(form_, "ButtonLoadVobsubs"), Qt::LeftButton);
  EXPECT_TRUE(modals.StepsUsed()) << "Load works again";
}

TEST_F(MainWindowTest, MessageBoxShowsLinesUnderTheTitleWithOneOkButton) {
  {
    // ShowMessage returns once its box is closed, so the checks on the open box have to run inside
    // the script's step.
    ModalScript modals({[](QWidget& modal) {
      auto* box = qobject_cast<ui::MessageDialog*>(&modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Braidwell"));
      EXPECT_TRUE(box->isModal());
      const auto buttons = box->findChildren<QPushButton*>();
      ASSERT_EQ(buttons.size(), 1);
      EXPECT_EQ(buttons.front()->text(), QStringLiteral("OK"));
      for (const auto* label : box->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->pixmap().isNull()) << "no icon";
      }
      // The engine's messages separate lines with carriage returns, and the box must show them as
      // line feeds.
      EXPECT_EQ(Read(modal).text,
                QStringLiteral("All done !\nGenerated Files : \n/s/A.Muxed.sub\n/s/A.Muxed.idx"));
      QTest::keyClick(box, Qt::Key_Return);
    }});
    form_.ShowMessage("All done !\rGenerated Files : \r/s/A.Muxed.sub\r/s/A.Muxed.idx");
    EXPECT_TRUE(modals.StepsUsed());
    EXPECT_TRUE(modals.Boxes().empty()) << "Enter closed the box";
  }

  ModalScript escaped({[](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); }});
  form_.ShowMessage("Esc closes it too");
  EXPECT_TRUE(escaped.StepsUsed());
  EXPECT_TRUE(escaped.Boxes().empty()) << "Esc closed the box";
}

// DisplayText is called on the class itself, so no window fixture is needed.
TEST(MessageDialogTest, DisplayTextBreaksLinesAndExpandsTabs) {
  struct Case {
    const char* name;
    const char* text;
    QString shown;
  };
  // The pair CR LF makes one line break, but LF CR makes two, as the line feed ends a line and the
  // lone carriage return ends another. For tabs, "ab" fills columns 0 and 1, so six spaces bring
  // "c" to column 8. In the last case the count starts again after the break, which gives the same
  // six spaces.
  const Case cases[] = {
      {"carriage return", "a\rb", QStringLiteral("a\nb")},
      {"CR LF is one line end", "a\r\nb", QStringLiteral("a\nb")},
      {"line feed", "a\nb", QStringLiteral("a\nb")},
      {"LF CR is two", "a\n\rb", QStringLiteral("a\n\nb")},
      {"tab to column 8", "ab\tc", QStringLiteral("ab      c")},
      {"tab counts from the line start", "x\rab\tc", QStringLiteral("x\nab      c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::MessageDialog::DisplayText(c.text), c.shown);
  }
}

TEST_F(MainWindowTest, MessageBoxWrapsAtHalfTheScreen) {
  const std::string long_text(2000, 'w');
  // 300 times "word " gives 1500 characters with a space to break at after each word, far too much
  // for one line within half a screen.
  const std::string words = [] {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "word ";
    return text;
  }();
  ModalScript modals({[&](QWidget& modal) {
    auto* label = modal.findChild<QLabel*>(QStringLiteral("MessageText"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), form_.screen()->availableGeometry().width() / 2);
    EXPECT_TRUE(label->wordWrap());
    // The width check alone would also pass for a label that cut its text off; more than three
    // lines of height shows that the text continues below.
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height()) << "the text wraps";
    Answer(modal);
  }});
  form_.ShowMessage(words);
  EXPECT_TRUE(modals.StepsUsed());
}

TEST_F(MainWindowTest, FailureReportNamesTheFileAndPutsTheWindowBackToIdle) {
  struct Case {
    const char* name;
    IoError failure;
    const char* text;  // in the error box
  };
  // The box text is the file, a colon and the message, closed with a full stop unless the message
  // already ends in "!". An error without a file starts straight with the message, so "Disk full"
  // becomes "Disk full."
  const Case cases[] = {
      {"the full stop added", IoError("File not found", "/s/B.sub"), "/s/B.sub: File not found."},
      {"no full stop after !", IoError("Stopped!", "/s/B.sub"), "/s/B.sub: Stopped!"},
      {"no file", IoError("Disk full"), "Disk full."},
  };
  auto* bar = Control<QProgressBar>(form_, "ProgressBar");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the window look busy, at 2 of 3, so that there is something to reset. It is done in
    // each case because the report before it has put the window back to idle.
    form_.SetStatusText("Muxing *.SUB...");
    form_.SetProgressMax(3);
    form_.SetProgressPosition(2);
    ModalScript modals({[&](QWidget& modal) {
      EXPECT_EQ(Read(modal), (Box{"error", "Braidwell", c.text}));
      // Checked inside the step, while the box is still open: the reset has to come before the
      // box, not after it is closed. The totals are 0 because this test loads nothing.
      EXPECT_EQ(Status(), QStringLiteral("Total vobsub files loaded : 0 - total subtitles : 0/99"))
          << "idle while the box shows";
      EXPECT_EQ(bar->value(), bar->minimum());
      Answer(modal);
    }});
    form_.ReportFailure(c.failure);
    EXPECT_TRUE(modals.StepsUsed());
    EXPECT_TRUE(form_.isEnabled());
  }
}

TEST_F(MainWindowTest, ProgressBarStopsAtTheNearerEnd) {
  auto* bar = Control<QProgressBar>(form_, "ProgressBar");
  form_.SetProgressMin(0);
  form_.SetProgressMax(3);
  EXPECT_EQ(form_.ProgressMax(), 3);
  struct Case {
    int position;
    int shown;
  };
  // The order matters. QProgressBar ignores a value outside its range and keeps the old one, so a
  // position passed straight on would still show 2 after 5, and 3 after -4. Showing 3 and 0 proves
  // that the window moves the position to the nearer end first.
  for (const Case c : {Case{2, 2}, Case{5, 3}, Case{-4, 0}, Case{3, 3}}) {
    SCOPED_TRACE(c.position);
    form_.SetProgressPosition(c.position);
    EXPECT_EQ(bar->value(), c.shown);
  }
}

TEST_F(MainWindowTest, StatusLabelTakesTheWidthOfItsText) {
  auto* status = Control<QLabel>(form_, "LabelStatus");
  // Measured with the starting text, which is shorter than the one set next, so the label has to
  // grow.
  const int first_width = status->width();
  form_.SetStatusText("Subtitles muxed now wait for the idx generation");
  EXPECT_EQ(status->text(), QStringLiteral("Subtitles muxed now wait for the idx generation"));
  EXPECT_GT(status->width(), first_width);
  EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
}

TEST_F(MainWindowTest, AboutOpensTheAboutWindowModally) {
  ModalScript modals({[&](QWidget& modal) {
    EXPECT_EQ(modal.objectName(), QStringLiteral("FormAbout"));
    EXPECT_TRUE(modal.isModal());
    modal.close();
  }});
  // The click returns after the About window has closed, so the step must close it or the test
  // would hang here.
  Control<QPushButton>(form_, "ButtonAbout")->click();
  EXPECT_TRUE(modals.StepsUsed());
  EXPECT_TRUE(modals.Boxes().empty());
}

}  // namespace
}  // namespace braidwell::testing
