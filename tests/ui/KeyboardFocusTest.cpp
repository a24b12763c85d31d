// The main window from the keyboard alone: mnemonics and Ctrl+O, a focus that
// shows from the start and comes back to the list after each dialog, and the
// commands that are disabled while they cannot act.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "ui/InputListBox.h"
#include "ui/PreviewWindow.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

class KeyboardFocusTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  ui::InputListBox* List() { return Control<ui::InputListBox>(form_, "ListBoxInputVobsubs"); }
  bool Enabled(const char* name) { return Control<QWidget>(form_, name)->isEnabled(); }
  // The window that has the keyboard now, by name.
  static QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
  }
};

QString StatusLine(int count, int streams) {
  return QStringLiteral("Total vobsub files loaded : %1 - total subtitles : %2/99")
      .arg(count)
      .arg(streams);
}

TEST_F(KeyboardFocusTest, EachButtonsMnemonicAndCtrlOPressIt) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* modal;  // the window the key opens, when it opens one
    QString status;     // the status line after it
    int items;          // the list's length after it
  };
  const Case cases[] = {
      {"Ctrl+O loads", Qt::Key_O, Qt::ControlModifier, "OpenDialog", StatusLine(2, 2), 2},
      {"Alt+M muxes", Qt::Key_M, Qt::AltModifier, "MessageBox", QStringLiteral("All Done"), 2},
      {"Alt+S removes the selected", Qt::Key_S, Qt::AltModifier, nullptr, StatusLine(1, 1), 1},
      {"Alt+B opens About", Qt::Key_B, Qt::AltModifier, "FormAbout", StatusLine(1, 1), 1},
      {"Alt+A removes all", Qt::Key_A, Qt::AltModifier, nullptr, StatusLine(0, 0), 0},
      {"Alt+L loads", Qt::Key_L, Qt::AltModifier, "OpenDialog", StatusLine(1, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key == Qt::Key_S) List()->setCurrentRow(0);
    QStringList opened;
    ModalScript modals({[&](QWidget& modal) {
      opened << modal.objectName();
      if (modal.objectName() == QStringLiteral("OpenDialog")) {
        Choose(dir_.path(),
               c.items == 2 ? QStringList{"A.idx", "B.idx"} : QStringList{"B.idx"})(modal);
      } else {
        modal.close();
      }
    }});
    // Pressed where the keyboard is, as a user would.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, c.key, c.modifiers);
    // A mnemonic presses its button as a click drawn out for the eye, a moment later.
    const QStringList modal = c.modal == nullptr ? QStringList() : QStringList{c.modal};
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == modal && Status() == c.status; }));
    EXPECT_EQ(opened, modal);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Items().size(), c.items);
  }
}

TEST_F(KeyboardFocusTest, TheFocusShowsFromTheStartAndComesBackToTheListAfterEachDialog) {
  // Load has the keyboard, and its frame shows as after a Tab: it draws
  // differently once the focus has gone.
  auto* load = Control<QPushButton>(form_, "ButtonLoadVobsubs");
  ASSERT_TRUE(QTest::qWaitFor([&] { return load->hasFocus(); }));
  EXPECT_TRUE(form_.testAttribute(Qt::WA_KeyboardFocusChange));
  const QImage focused = load->grab().toImage();
  List()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !load->hasFocus(); }));
  EXPECT_NE(load->grab().toImage(), focused) << "the focus frame shows";

  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  struct Case {
    const char* name;
    const char* button;  // pressed with the focus on it
    std::vector<ModalScript::Step> steps;
    const char* removed = nullptr;  // a file taken away first
  };
  const auto close = [](QWidget& modal) { modal.close(); };
  const Case cases[] = {
      {"the open dialog, cancelled", "ButtonLoadVobsubs", {Cancel()}},
      {"the open dialog, files chosen",
       "ButtonLoadVobsubs",
       {Choose(dir_.path(), {"A.idx", "B.idx"})}},
      {"the About window", "ButtonAbout", {close}},
      {"the message after a mux", "ButtonMux", {close}},
      {"a refusal's box", "ButtonMux", {close}},
      {"an error box", "ButtonMux", {close}, "B.sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removed != nullptr) {
      for (const char* name : {"A.Muxed.idx", "A.Muxed.sub", c.removed}) {
        ASSERT_EQ(std::remove(dir_.File(name).c_str()), 0) << name;
      }
    }
    auto* button = Control<QPushButton>(form_, c.button);
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    ModalScript modals(c.steps);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(modals.StepsUsed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); })) << FocusName().toStdString();
    // Where items were loaded after it, the focus shows on one.
    EXPECT_EQ(List()->currentIndex().isValid(), List()->count() > 0);
  }

  // The preview: closed, the main window has the keyboard again, on the list.
  List()->setCurrentRow(0);
  QTest::keyClick(List(), Qt::Key_Return);
  const auto previews = form_.findChildren<ui::PreviewWindow*>();
  ASSERT_EQ(previews.size(), 1);
  previews.front()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(previews.front()));
  QTest::keyClick(previews.front(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
  EXPECT_TRUE(QTest::qWaitFor([&] { return List()->hasFocus(); })) << FocusName().toStdString();
}

TEST_F(KeyboardFocusTest, MuxAndRemoveSelectedAreEnabledOnlyWhenTheyCanAct) {
  WritePair(dir_, "A", {"en"});
  WritePair(dir_, "B", {"it"});
  struct Case {
    const char* name;
    std::function<void()> change;
    bool mux;
    bool remove_selected;
  };
  const Case cases[] = {
      {"an empty list", [] {}, false, false},
      {"one input, none selected", [&] { static_cast<void>(Load({"A.idx"})); }, false, false},
      {"one input, selected", [&] { List()->setCurrentRow(0); }, false, true},
      {"two inputs", [&] { static_cast<void>(Load({"B.idx"})); }, true, true},
      {"a command runs", [&] { form_.SetControlsEnabled(false); }, false, false},
      {"the command ended", [&] { form_.SetControlsEnabled(true); }, true, true},
      {"nothing selected", [&] { List()->clearSelection(); }, true, false},
      {"one removed",
       [&] {
         List()->setCurrentRow(1);
         static_cast<void>(Press("ButtonRemoveSelectedVobsub"));
       },
       false, true},
      {"all removed", [&] { static_cast<void>(Press("ButtonRemoveAll")); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(Enabled("ButtonMux"), c.mux);
    EXPECT_EQ(Enabled("ButtonRemoveSelectedVobsub"), c.remove_selected);
    EXPECT_EQ(Enabled("ButtonLoadVobsubs"), std::string_view(c.name) != "a command runs");
  }
}

}  // namespace
}  // namespace braidwell::testing
