// The main window's commands, driven through its messages: drops, clicks,
// list messages and keys, with every box closed and recorded.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "forms/WebAddresses.h"
#include "io/IoError.h"
#include "support/Fixtures.h"
#include "win32ui/MainWindow.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

// The order of the members matters. The form's callbacks point into outlets_, so that comes first,
// and closer_ comes last so that it is destroyed before the form. The form gets no arguments, so
// it does not start a batch mux, and closer_ gets no window to close, so the form stays open after
// a box.
class Win32CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::ShowWindow(form_.Handle(), SW_SHOWNOACTIVATE);
    // Handles the messages that showing the window left waiting, so that the test starts from a
    // settled window.
    testing::PumpMessages();
  }

  HWND Control(std::string_view name) const { return form_.Controls().Control(name); }
  // The message is sent, not posted, so this returns only when the command is over. A box opened
  // by the command runs its own loop, in which closer_ finds and closes it; the tests can
  // therefore read shown() straight after a click.
  void Click(std::string_view name) { ::SendMessageW(Control(name), BM_CLICK, 0, 0); }
  std::vector<std::string> Items() const {
    return testing::ListItems(Control("ListBoxInputVobsubs"));
  }
  std::string Status() const { return testing::TextOf(Control("LabelStatus")); }
  // IsWindowVisible is also false when a parent is hidden, so this is meaningful only because
  // SetUp shows the form.
  bool WarningShown() const { return ::IsWindowVisible(Control("LabelWarning")) != 0; }

  testing::TempDir dir_;
  testing::RecordedOutlets outlets_;
  win32ui::TFormMain form_{::GetModuleHandleW(nullptr), {}, outlets_.Outlets()};
  testing::ModalCloser closer_;
};

TEST_F(Win32CommandsTest, DroppedIndexFilesAreLoadedAndOthersLeftOut) {
  const std::string en = testing::WritePair(dir_, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir_, "Film.it", {"it", "de"});
  // The .sub between the two indexes must be dropped silently. The rest makes 2 files with 1 + 2 =
  // 3 streams.
  testing::DropFiles(form_.Handle(), {en, dir_.File("Film.en.sub"), it});
  EXPECT_EQ(Items(), (std::vector<std::string>{en, it}));
  EXPECT_EQ(Status(), ListStatusText(2, 3));
  // The engine keeps its own list, which must match the list box in content and order.
  EXPECT_EQ(form_.engine().Inputs(), (std::vector<std::string>{en, it}));
  EXPECT_TRUE(closer_.shown().empty());
}

TEST_F(Win32CommandsTest, RemoveSelectedDeleteKeyAndRemoveAll) {
  std::vector<std::string> paths;
  for (const char* name : {"A", "B", "C", "D"}) {
    paths.push_back(testing::WritePair(dir_, name, {"en"}));
  }
  testing::DropFiles(form_.Handle(), paths);
  const HWND list = Control("ListBoxInputVobsubs");

  // The clicked button removes the selected item; the next one is selected.
  ::SendMessageW(list, LB_SETCURSEL, 1, 0);
  // Item 1 of A, B, C, D goes. C moves up to index 1, so the selection stays at 1 but now names C.
  Click("ButtonRemoveSelectedVobsub");
  EXPECT_EQ(Items(), (std::vector<std::string>{paths[0], paths[2], paths[3]}));
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Status(), ListStatusText(3, 3));

  // Delete in the list does the same, so a second Delete removes the next
  // item; after the last one, the new last is selected.
  struct Press {
    std::vector<std::string> left;
    int selected;
  };
  // From A, C, D with C selected, the first Delete leaves A, D with D selected at 1. The second
  // removes D, and as no item follows, the selection falls back to 0.
  const Press presses[] = {
      {{paths[0], paths[3]}, 1},
      {{paths[0]}, 0},
  };
  ::SetFocus(list);
  for (const Press& press : presses) {
    SCOPED_TRACE(press.left.size());
    ::PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    MSG message;
    // Key presses go through the program's own DispatchWindowMessage, which PumpMessages does not
    // call, so that its keyboard handling takes part.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      win32ui::DispatchWindowMessage(message);
    }
    EXPECT_EQ(Items(), press.left);
    EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), press.selected);
  }

  Click("ButtonRemoveAll");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(Status(), ListStatusText(0, 0));
  EXPECT_TRUE(closer_.shown().empty());
}

TEST_F(Win32CommandsTest, EachButtonsClickRunsItsCommand) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  int edit_dialogs = 0;
  form_.OnEditDialog([&](HWND dialog) {
    ++edit_dialogs;
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  struct Case {
    const char* button;
    int selected;  // the row selected before the click
    // The boxes it opens, each answered with `answer`, and the title of the
    // first where the program gives it (nullptr: the system's or none).
    std::size_t boxes;
    int answer;
    const char* title;
    std::vector<std::string> items;  // the list after it
    int edit_dialogs;                // how many edit dialogs it opened
  };
  const Case cases[] = {
      // The open and the save dialogs are cancelled.
      {"ButtonLoadVobsubs", 0, 1, IDCANCEL, nullptr, {a, b}, 0},
      {"ButtonSaveAs", 0, 1, IDCANCEL, "Save the merged pair as", {a, b}, 0},
      {"ButtonRemoveSelectedVobsub", 0, 0, IDOK, nullptr, {b}, 0},
      {"ButtonRemoveAll", 0, 0, IDOK, nullptr, {}, 0},
      {"ButtonMoveUp", 1, 0, IDOK, nullptr, {b, a}, 0},
      {"ButtonMoveDown", 0, 0, IDOK, nullptr, {b, a}, 0},
      {"ButtonEdit", 1, 0, IDOK, nullptr, {a, b}, 1},
      {"ButtonAbout", 0, 1, IDOK, "About", {a, b}, 0},
      {"ButtonMux", 0, 1, IDOK, "Braidwell", {a, b}, 0},
  };
  const HWND list = Control("ListBoxInputVobsubs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each click is on the two inputs as dropped and read, a row selected.
    Click("ButtonRemoveAll");
    ASSERT_TRUE(form_.engine().Inputs().empty());
    testing::DropFiles(form_.Handle(), {a, b});
    while (form_.ReadingInputs()) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      testing::PumpMessages();
    }
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    ::SendMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    const std::size_t boxes_before = closer_.shown().size();
    const int edits_before = edit_dialogs;
    for (std::size_t i = 0; i < c.boxes; ++i) closer_.AnswerNext(c.answer);

    Click(c.button);
    ASSERT_EQ(closer_.shown().size() - boxes_before, c.boxes);
    if (c.title != nullptr) {
      EXPECT_EQ(closer_.shown()[boxes_before].title, c.title);
    }
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(edit_dialogs - edits_before, c.edit_dialogs);
  }
}

TEST_F(Win32CommandsTest, EnterPressesTheFocusedButton) {
  testing::DropFiles(form_.Handle(), {testing::WritePair(dir_, "A", {"en"})});
  ::SetFocus(Control("ButtonRemoveAll"));
  ::PostMessageW(Control("ButtonRemoveAll"), WM_KEYDOWN, VK_RETURN, 0);
  MSG message;
  // As with Delete, the key must pass through DispatchWindowMessage to be turned into a press.
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    win32ui::DispatchWindowMessage(message);
  }
  EXPECT_TRUE(Items().empty());
}

TEST_F(Win32CommandsTest, MuxShowsItsStatusBarAndFinalMessage) {
  const std::string en = testing::WritePair(dir_, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir_, "Film.it", {"it"});
  testing::DropFiles(form_.Handle(), {en, it});
  Click("ButtonMux");
  const std::string sub = dir_.File("Film.en.Muxed.sub");
  const std::string idx = dir_.File("Film.en.Muxed.idx");
  ASSERT_EQ(closer_.shown().size(), 1U);
  EXPECT_EQ(closer_.shown()[0].title, "Braidwell");
  EXPECT_EQ(closer_.shown()[0].text, "All done !\r\nGenerated Files : \r\n" + sub + "\r\n" + idx);
  EXPECT_EQ(Status(), "All Done");
  EXPECT_EQ(::SendMessageW(Control("ProgressBar"), PBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(sub)),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
  EXPECT_NE(::IsWindowEnabled(Control("ButtonMux")), 0) << "the controls are back";

  // A second mux asks first, the outputs existing; closing the box cancels it.
  Click("ButtonMux");
  ASSERT_EQ(closer_.shown().size(), 2U);
  EXPECT_EQ(closer_.shown()[1].text,
            "The file " + dir_.File("Film.en.Muxed") + ".idx/sub" +
                " already exists.\r\nReplace them, or save the merged pair under another "
                "name?\r\n\r\nYes: replace them. No: choose another name.");
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(sub)),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}))
      << "the outputs stay";
}

TEST_F(Win32CommandsTest, OutputsThatExistAreReplacedOnlyWhenTheNewPairIsComplete) {
  const std::string en = testing::WritePair(dir_, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir_, "Film.it", {"it"});
  const std::string sub = dir_.File("Film.en.Muxed.sub");
  const std::string idx = dir_.File("Film.en.Muxed.idx");
  testing::WriteFile(sub, "old sub");
  testing::WriteFile(idx, "old idx");
  testing::DropFiles(form_.Handle(), {en, it});

  // Yes, but the mux fails: the old pair stays.
  ASSERT_TRUE(testing::RemoveFile(dir_.File("Film.it.sub")));
  closer_.AnswerNext(IDYES);
  Click("ButtonMux");
  ASSERT_EQ(closer_.shown().size(), 2U);
  EXPECT_EQ(closer_.shown()[1].text, dir_.File("Film.it.sub") + ": File not found.");
  EXPECT_EQ(testing::ReadFile(sub), "old sub");
  EXPECT_EQ(testing::ReadFile(idx), "old idx");

  // Yes with the pair whole: replaced.
  testing::WritePair(dir_, "Film.it", {"it"});
  closer_.AnswerNext(IDYES);
  Click("ButtonMux");
  ASSERT_EQ(closer_.shown().size(), 4U);
  EXPECT_EQ(closer_.shown()[3].text, "All done !\r\nGenerated Files : \r\n" + sub + "\r\n" + idx);
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(sub)),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
  EXPECT_TRUE(testing::ReadFile(idx).starts_with("# VobSub index file"));
}

// 17 + 16 = 33 streams, one over the limit. The first drop alone stays under it, and the second
// adds to the list instead of replacing it.
TEST_F(Win32CommandsTest, MoreThan32StreamsShowTheWarningBeforeAndAfterTheMux) {
  const std::vector<std::string> many(17, "en");
  const std::vector<std::string> more(16, "it");
  const std::string first = testing::WritePair(dir_, "First", many, 1);
  const std::string second = testing::WritePair(dir_, "Second", more, 1);
  testing::DropFiles(form_.Handle(), {first});
  EXPECT_FALSE(WarningShown());
  testing::DropFiles(form_.Handle(), {second});
  EXPECT_TRUE(WarningShown());
  EXPECT_EQ(Status(), ListStatusText(2, 33));
  Click("ButtonMux");
  ASSERT_EQ(closer_.shown().size(), 1U);
  // Searched for rather than compared whole, because the message also names the generated files.
  EXPECT_NE(closer_.shown()[0].text.find("\r\nWarning: " + StreamLimitWarning(33)),
            std::string::npos)
      << closer_.shown()[0].text;
  Click("ButtonRemoveAll");
  EXPECT_FALSE(WarningShown());
}

TEST_F(Win32CommandsTest, AFailureNamesTheFileAndLeavesTheWindowIdle) {
  const std::string en = testing::WritePair(dir_, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir_, "Film.it", {"it"});
  testing::DropFiles(form_.Handle(), {en, it});
  // Removed after the drop, so the pair is already in the list and the failure comes during the
  // mux.
  ASSERT_TRUE(testing::RemoveFile(dir_.File("Film.it.sub")));
  Click("ButtonMux");
  ASSERT_EQ(closer_.shown().size(), 1U);
  EXPECT_EQ(closer_.shown()[0].text, dir_.File("Film.it.sub") + ": File not found.");
  EXPECT_EQ(::SendMessageW(Control("ProgressBar"), PBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(Status(), ListStatusText(2, 2)) << "the status is idle again";
  // Two pairs are four files, less the removed .sub makes three. A partly written output would
  // raise the count.
  EXPECT_TRUE(testing::FolderEntries(dir_.path()).size() == 3U) << "nothing is left behind";
}

TEST_F(Win32CommandsTest, AFailureWhileTheListCannotBeCountedShowsTheLastListStatus) {
  const std::string en = testing::WritePair(dir_, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir_, "Film.it", {"it"});
  testing::DropFiles(form_.Handle(), {en, it});
  // A mux under way when an input goes.
  ASSERT_TRUE(testing::RemoveFile(it));
  form_.SetStatusText("Muxing *.SUB...");
  form_.ReportFailure(IoError("File not found", it));
  ASSERT_EQ(closer_.shown().size(), 1U);
  EXPECT_EQ(closer_.shown()[0].text, it + ": File not found.");
  EXPECT_EQ(Status(), ListStatusText(2, 2)) << "the status between commands";
}

TEST_F(Win32CommandsTest, AboutOpensModallyAndItsLinksOpenTheirPages) {
  Click("ButtonAbout");
  ASSERT_EQ(closer_.shown().size(), 1U);
  EXPECT_EQ(closer_.shown()[0].title, "About");
  // A modal window disables its owner while it is open.
  EXPECT_NE(::IsWindowEnabled(form_.Handle()), 0) << "the main window is back";

  // The closer has already asked the About window to close, yet its handle and controls are used
  // below, so closing must not destroy them.
  const HWND about = form_.About().Handle();
  const auto& controls = form_.About().Controls();
  struct Case {
    const char* control;
    int notification;
    const char* page;
  };
  const Case cases[] = {
      {"LabelMadeByKorvane", STN_CLICKED, forms::kHomePageUrl},
      {"ButtonVisitSite", BN_CLICKED, forms::kProductPageUrl},
      {"ButtonCheckVersion", BN_CLICKED, forms::kDownloadPageUrl},
      {"ImageDonate", STN_CLICKED, forms::kDonationPageUrl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Each case must see only the page that it opened itself.
    outlets_.pages.clear();
    // Sends the About window what the control itself would send on a click: its id in the low
    // word, the notification in the high word and its handle as the last parameter.
    const HWND control = controls.Control(c.control);
    ::SendMessageW(about, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), c.notification),
                   reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(outlets_.pages, (std::vector<std::string>{c.page}));
  }
}

}  // namespace
}  // namespace braidwell
