// The About window: layout, texts, the usage text box, and the four links.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>

#include "ui/AboutWindow.h"
#include "ui/BuildSettings.h"
#include "ui/ClickableLabel.h"
#include "ui/LayoutFit.h"
#include "ui/ReadableColour.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Checks the About window as a child of the main window that the MainWindowTest fixture provides
// as form_. Layout and colours are read straight from the window through About(), while focus,
// keys, clicks and scrolling are tried inside WhileShown, which opens it as a user would and hands
// control to the test's check. The link tests keep a URL recorder alive around that call and
// compare what it gathered. The colour test first puts a dark palette on the program through
// SchemeOnTheProgram, and a separate plain test takes the contrast functions through fixed colours
// with no window.
class AboutWindowTest : public MainWindowTest {
 protected:
  // Dereferences the lookup unchecked, so the window must already exist under the main window even
  // while it is hidden.
  ui::TFormAbout& About() { return *Control<ui::TFormAbout>(form_, "FormAbout"); }

  // Opens the About window with the "About" button, hands it to `check`, closes it.
  void WhileShown(const std::function<void(ui::TFormAbout&)>& check) {
    // The script is in place before the click, because its step has to run while the window is
    // open and is expected to be used up once click() returns.
    ModalScript modals({[&](QWidget& modal) {
      auto* about = qobject_cast<ui::TFormAbout*>(&modal);
      if (about == nullptr) {
        // Records the failure without returning, so that close() below still runs and a wrong
        // modal is not left open.
        ADD_FAILURE() << "the About window is not the modal window";
      } else {
        check(*about);
      }
      // An ASSERT that fails inside `check` returns only from `check`, so control still comes here
      // and the window closes.
      modal.close();
    }});
    Control<QPushButton>(form_, "ButtonAbout")->click();
    // Without this, a button that opened nothing would let the test pass with `check` never run.
    EXPECT_TRUE(modals.StepsUsed());
    EXPECT_TRUE(modals.Boxes().empty());
  }
};

TEST_F(AboutWindowTest, LayoutMatchesTheForm) {
  struct Case {
    const char* name;
    QRect geometry;  // an empty size: the width follows the text, only the place counts
    // Compared for labels and buttons only; the text box is neither, so its nullptr is never read.
    const char* text;
    bool bold;
  };
  // Has to outlive `cases`, which holds only the pointer from c_str().
  const std::string visit = std::string("&Visit the official site ") + ui::kWebDomain;
  const Case cases[] = {
      {"LabelAbout", {96, 8, 281, 73}, "", false},
      {"ImageVorivo", {8, 8, 81, 81}, "", false},
      {"Version", {136, 104, 0, 0}, "Current version :", true},
      {"LabelMadeBy", {8, 90, 0, 0}, "Made By : ", false},
      {"ImageDonate", {320, 415, 65, 33}, "", false},
      {"LabelVersion", {232, 104, 0, 0}, "1.9", true},
      {"LabelMadeByKorvane", {56, 90, 0, 0}, "Korvane", true},
      {"MemoAbout", {5, 120, 380, 289}, nullptr, false},
      {"ButtonVisitSite", {8, 420, 165, 25}, visit.c_str(), false},
      {"ButtonCheckVersion", {184, 420, 125, 25}, "&Check for new version", false},
  };
  // The font in use may need more room than the layout gives: the usage text
  // box and the text at the top grow down, the buttons at the bottom grow
  // right, and what follows them moves by as much (FontFitTest checks that the
  // growth is what the texts need). The places here are the form's, moved so.
  const auto height_of = [&](const char* name) {
    return Control<QWidget>(About(), name)->height();
  };
  const auto width_of = [&](const char* name) { return Control<QWidget>(About(), name)->width(); };
  // The numbers taken off here and below are the sizes in the table above. A label 90 high gives
  // label_taller = 17.
  const int label_taller = height_of("LabelAbout") - 73;
  const int memo_taller = height_of("MemoAbout") - 289;
  const int visit_wider = width_of("ButtonVisitSite") - 165;
  const int check_wider = width_of("ButtonCheckVersion") - 125;
  // How far a label's text runs past the room before its neighbour, never below 0, so a short text
  // does not pull the neighbour left. LabelMadeBy starts at 8 and the next label at 56, which
  // leaves 48; a text 52 wide pushes that label right by 4.
  const auto overflow = [&](const char* name, int room) {
    const auto* label = Control<QLabel>(About(), name);
    return std::max(0, label->fontMetrics().horizontalAdvance(label->text()) - room);
  };
  const auto fitted = [&](const Case& c) {
    QRect place = c.geometry;
    const std::string name = c.name;
    // Whatever starts at or below 81, the designed bottom of LabelAbout, moves down; the label and
    // the picture beside it start at 8 and stay. With label_taller = 17, Version goes from 104 to
    // 121.
    if (place.top() >= 8 + 73) place.translate(0, label_taller);
    // `place` may already have moved, so the limit carries label_taller too. With 17, the limit is
    // 426: ImageDonate, now at 432, moves on by memo_taller, while the text box, at 137, does not.
    if (place.top() >= 120 + 289 + label_taller) place.translate(0, memo_taller);
    if (name == "LabelMadeByKorvane") place.translate(overflow("LabelMadeBy", 56 - 8), 0);
    if (name == "LabelVersion") place.translate(overflow("Version", 232 - 136), 0);
    if (name == "LabelAbout") place.setHeight(place.height() + label_taller);
    if (name == "MemoAbout") place.setHeight(place.height() + memo_taller);
    if (name == "ButtonVisitSite") place.setWidth(place.width() + visit_wider);
    // This button stands right of ButtonVisitSite, so it first moves by that one's growth and then
    // widens by its own. With growths of 10 and 5 it starts at 194 and is 130 wide, and
    // ImageDonate below moves by both, to 335.
    if (name == "ButtonCheckVersion") {
      place.translate(visit_wider, 0);
      place.setWidth(place.width() + check_wider);
    }
    if (name == "ImageDonate") place.translate(visit_wider + check_wider, 0);
    return place;
  };
  // The expected places are built from the measured sizes, so a box smaller than designed would
  // match itself in the loop below. These four checks are what catches it.
  EXPECT_GE(label_taller, 0);
  EXPECT_GE(memo_taller, 0);
  EXPECT_GE(visit_wider, 0);
  EXPECT_GE(check_wider, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* control = Control<QWidget>(About(), c.name);
    ASSERT_NE(control, nullptr);
    // QRect counts a width or height of 0 as empty, which picks out the labels whose size depends
    // on the font.
    if (c.geometry.isEmpty()) {
      EXPECT_EQ(control->pos(), fitted(c).topLeft());
    } else {
      EXPECT_EQ(control->geometry(), fitted(c));
    }
    // The two pictures are labels as well, with no text. LabelAbout is still empty here because
    // this test never shows the window.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text(), c.text);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), c.text);
    }
    EXPECT_EQ(control->font().bold(), c.bold);
  }
  ui::TFormAbout& about = About();
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  // The window grows by the same amounts as its contents: with buttons 10 and 5 wider and the
  // label 17 taller, 392 x 456 becomes 407 x 473.
  EXPECT_EQ(about.size(), QSize(392 + visit_wider + check_wider, 456 + label_taller + memo_taller));
  // Equal limits mean that the user cannot resize the window.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_EQ(about.windowType(), Qt::Tool);
  EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(about.isVisible()) << "created hidden";

  auto* korvane = Control<QLabel>(about, "LabelMadeByKorvane");
  EXPECT_TRUE(korvane->font().underline());
  EXPECT_EQ(korvane->palette().color(QPalette::WindowText), QColor(Qt::blue));
  for (const char* name : {"LabelMadeByKorvane", "ImageDonate", "ButtonCheckVersion"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Control<QWidget>(about, name)->cursor().shape(), Qt::PointingHandCursor);
  }
  EXPECT_EQ(Control<QLabel>(about, "ImageVorivo")->pixmap().size(), QSize(80, 80));
  EXPECT_TRUE(Control<QLabel>(about, "ImageVorivo")->pixmap().hasAlphaChannel());
  EXPECT_EQ(Control<QLabel>(about, "ImageDonate")->pixmap().size(), QSize(62, 30));

  QStringList order;
  QWidget* widget = Control<QWidget>(about, "MemoAbout");
  // The focus chain is a ring that also holds widgets Tab skips, so those are passed over by their
  // policy. Six names are the five stops and the first again, which shows that there is no other
  // stop between; 40 steps end the walk if fewer are found.
  for (int steps = 0; steps < 40 && order.size() < 6; ++steps) {
    if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
    widget = widget->nextInFocusChain();
  }
  // Every control that acts, and round to the text again.
  EXPECT_EQ(order, (QStringList{"MemoAbout", "ButtonVisitSite", "ButtonCheckVersion", "ImageDonate",
                                "LabelMadeByKorvane", "MemoAbout"}));
}

TEST_F(AboutWindowTest, TabReachesTheLinksAndTheirKeysOpenTheirPages) {
  const UrlRecorder urls;
  WhileShown([&](ui::TFormAbout& about) {
    about.activateWindow();
    // Key presses and focus need an active window, and the platform may activate it only after it
    // shows.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* memo = Control<QWidget>(about, "MemoAbout");
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }));
    struct Case {
      const char* name;  // reached by this many Tabs from the text
      int tabs;
      Qt::Key key;
      const char* page;
    };
    const Case cases[] = {
        {"ImageDonate", 3, Qt::Key_Space, ui::kDonationPageUrl},
        {"LabelMadeByKorvane", 4, Qt::Key_Return, ui::kHomePageUrl},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case starts from the text box again, since its count of Tabs is taken from there.
      memo->setFocus();
      // The focused widget is looked up anew for every Tab, because each press moves the focus on.
      for (int i = 0; i < c.tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      auto* reached = Control<QWidget>(about, c.name);
      ASSERT_TRUE(reached->hasFocus());
      // Its focus frame shows, and goes with the focus.
      const QImage focused = reached->grab().toImage();
      // Counting from here ties the new page to this key press and shows that it opened exactly
      // one.
      const std::size_t before = urls.Urls().size();
      QTest::keyClick(reached, c.key);
      ASSERT_EQ(urls.Urls().size(), before + 1);
      EXPECT_EQ(urls.Urls().back(), QUrl(QString::fromUtf8(c.page)));
      memo->setFocus();
      EXPECT_NE(reached->grab().toImage(), focused);
    }
  });
}

TEST_F(AboutWindowTest, LabelTextIsSetEachTimeTheWindowShows) {
  EXPECT_TRUE(Control<QLabel>(About(), "LabelAbout")->text().isEmpty())
      << "empty until first shown";
  const QString expected = QStringLiteral(
      "Braidwell can join more than one languages on one single vobsub file (idx/sub).Using "
      "Palimor you can convert a srt subtitle file to a vobsub file with ONE language. Braidwell "
      "can mux more than one vobsubs generated by Palimor !");
  // The second showing catches a text that is added to, or lost, when the window opens again.
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    WhileShown([&](ui::TFormAbout& about) {
      EXPECT_EQ(Control<QLabel>(about, "LabelAbout")->text(), expected);
      EXPECT_EQ(Control<QLabel>(about, "LabelVersion")->text(), QStringLiteral("1.9"));
      EXPECT_TRUE(about.isModal());
      const QRect desktop = about.screen()->availableGeometry();
      // The distance is across plus down, so 2 to the side and 4 down still passes, which leaves
      // room for rounding.
      EXPECT_LE((about.geometry().center() - desktop.center()).manhattanLength(), 6);
    });
  }
}

TEST_F(AboutWindowTest, UsageTextIsReadOnlyButTheCaretMoves) {
  WhileShown([&](ui::TFormAbout& about) {
    auto* memo = Control<QPlainTextEdit>(about, "MemoAbout");
    const QString rule(101, u'-');
    const QStringList lines = memo->toPlainText().split(u'\n');
    // Stops here on a wrong count, since the checks below index up to the twentieth line.
    ASSERT_EQ(lines.size(), 21);
    struct Case {
      int line;  // counted from 1
      QString text;
    };
    const Case quoted[] = {
        {1, "Usage : "},
        {2, "1) Use Palimor in order to create your streams that you want to join."},
        {3, "Example : "},
        {8, "3) Just press Mux"},
        {9, rule},
        {10, "Command Line support :"},
        {11, "braidwell Sub1.idx Sub2.idx ... Sub8.idx"},
        {12, "Example : "},
        {14, rule},
        {15, "*Tip 1: Braidwell muxes vobsubs generated with Palimor, with other "},
        {16, "programs is not officially supported."},
        {17, "*Tip 2: If you want to demux the muxed vobsubs with Braidwell use "},
        {19, ""},
        {20, "Special Thanks to : "},
    };
    for (const Case& c : quoted) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(lines[c.line - 1], c.text);
    }
    for (const int line : {4, 5, 6}) {
      SCOPED_TRACE(line);
      EXPECT_TRUE(lines[line - 1].contains(QStringLiteral(".sub - ")));
    }
    // The installed program's name and three POSIX paths, each quoted.
    EXPECT_EQ(
        lines[12],
        QStringLiteral("braidwell \"/media/movies/MovieEN.idx\" \"/media/movies/MovieIT.idx\" "
                       "\"/media/movies/MovieGR.idx\""));

    // The platform activates the window a moment after it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }))
        << "the text box has the focus when the window opens";
    EXPECT_TRUE(memo->isReadOnly());
    const QString before = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key_Down);
    // Selects from the caret to the end of its line, so the typing below would replace that text
    // if the box could be edited.
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_GT(memo->textCursor().position(), 0) << "the caret moved";
    EXPECT_TRUE(memo->textCursor().hasSelection());
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), before) << "the text cannot be edited";
  });
}

TEST_F(AboutWindowTest, EachLinkOpensItsPageAndTheWindowStaysOpen) {
  UrlRecorder browser;
  WhileShown([&](ui::TFormAbout& about) {
    // The two labels have no click() as the buttons do, so they get real mouse events.
    QTest::mouseClick(Control<QWidget>(about, "LabelMadeByKorvane"), Qt::LeftButton);
    Control<QPushButton>(about, "ButtonVisitSite")->click();
    Control<QPushButton>(about, "ButtonCheckVersion")->click();
    QTest::mouseClick(Control<QWidget>(about, "ImageDonate"), Qt::LeftButton);
    // Checked before WhileShown closes the window, so only a link could have closed it.
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &about);
  });
  // Compares the whole list, so a page opened twice, or in another order, fails as well.
  EXPECT_EQ(browser.Urls(),
            (std::vector<QUrl>{QUrl(ui::kHomePageUrl), QUrl(ui::kProductPageUrl),
                               QUrl(ui::kDownloadPageUrl), QUrl(ui::kDonationPageUrl)}));
}

// Puts a colour scheme on the whole program while it lives, the one before
// back afterwards.
class SchemeOnTheProgram {
 public:
  // The palette in use is saved in the initialiser list, before the body replaces it.
  explicit SchemeOnTheProgram(const QPalette& scheme) : before_(QApplication::palette()) {
    QApplication::setPalette(scheme);
  }
  // Runs also when an ASSERT leaves the test early, so the scheme does not carry over into later
  // tests.
  ~SchemeOnTheProgram() { QApplication::setPalette(before_); }
  // A copy would put the old palette back a second time, perhaps over a newer one.
  SchemeOnTheProgram(const SchemeOnTheProgram&) = delete;
  SchemeOnTheProgram& operator=(const SchemeOnTheProgram&) = delete;

 private:
  QPalette before_;
};

TEST_F(AboutWindowTest, ColoursComeFromTheSchemeAndReadOnADarkOne) {
  // A dark scheme as a dark desktop theme gives it, with the link colour left
  // at Qt's pure blue.
  QPalette dark = QApplication::palette();
  const QColor grey(0x35, 0x35, 0x35);
  const QColor light(0xee, 0xee, 0xee);
  for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
    dark.setColor(role, grey);
  }
  for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    dark.setColor(role, light);
  }
  dark.setColor(QPalette::Link, Qt::blue);
  // Must stay alive to the end of the test. The fixture's windows were built under the earlier
  // palette, so this also tests that they follow a change.
  const SchemeOnTheProgram scheme(dark);
  // Lets events that the palette change queued be handled before the colours are read.
  QCoreApplication::processEvents();

  ui::TFormAbout& about = About();
  EXPECT_EQ(Control<QPushButton>(about, "ButtonVisitSite")->palette().color(QPalette::ButtonText),
            light)
      << "the button's text is the scheme's";
  struct Case {
    const char* name;
    QWidget* label;
    QColor wanted;  // the colour's meaning, which stays the strongest of its parts
  };
  const Case cases[] = {
      {"link", Control<QWidget>(about, "LabelMadeByKorvane"), Qt::blue},
      {"warning", Control<QWidget>(form_, "LabelWarning"), Qt::red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor shown = c.label->palette().color(QPalette::WindowText);
    EXPECT_GE(ui::ContrastRatio(shown, grey), 3.0);
    // The scheme's light text has three equal parts, so it would pass both the contrast check and
    // the strongest-part check; this rules it out.
    EXPECT_NE(shown, light) << "still its own colour";
    const int strongest = std::max({shown.red(), shown.green(), shown.blue()});
    // A blend such as (120, 120, 255) passes for the link because blue is still its largest part;
    // a tie passes too.
    EXPECT_EQ(c.wanted == QColor(Qt::blue) ? shown.blue() : shown.red(), strongest);
  }

  // The donation picture lets the background through around its button.
  const QImage donate = Control<QLabel>(about, "ImageDonate")->pixmap().toImage();
  // The picture is 62 x 30, so 61 and 29 are its last column and row.
  for (const QPoint corner : {QPoint(0, 0), QPoint(61, 0), QPoint(0, 29), QPoint(61, 29)}) {
    SCOPED_TRACE(corner.x() * 100 + corner.y());
    EXPECT_EQ(donate.pixelColor(corner).alpha(), 0);
  }
  EXPECT_EQ(donate.pixelColor(31, 15).alpha(), 255) << "the button itself is opaque";
}

TEST(ReadableColourTest, KeepsAColourThatReadsAndBlendsOneThatDoesNot) {
  struct Case {
    const char* name;
    QColor wanted, background, text;
    bool kept;  // the wanted colour unchanged
  };
  const Case cases[] = {
      {"blue on white", Qt::blue, Qt::white, Qt::black, true},
      {"red on light grey", Qt::red, QColor(0xef, 0xef, 0xef), Qt::black, true},
      {"blue on dark grey", Qt::blue, QColor(0x35, 0x35, 0x35), Qt::white, false},
      {"the background itself", QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35), Qt::white,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor shown = ui::ReadableColour(c.wanted, c.background, c.text);
    // Works both ways: a readable colour must come back unchanged, and an unreadable one must not.
    EXPECT_EQ(shown == c.wanted, c.kept);
    EXPECT_GE(ui::ContrastRatio(shown, c.background), 3.0);
  }
  // The two ends of the scale: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and a colour on
  // itself gives 1.
  EXPECT_DOUBLE_EQ(ui::ContrastRatio(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(ui::ContrastRatio(Qt::red, Qt::red), 1.0);
}

TEST_F(AboutWindowTest, FitsTheScreenAndScrollsWhatDoesNotFit) {
  // CTest runs this once more on a 1280 x 1024 screen at scale 2, where the
  // window as the font makes it is taller than the screen.
  WhileShown([&](ui::TFormAbout& about) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QRect desktop = about.screen()->availableGeometry();
    EXPECT_TRUE(desktop.contains(about.frameGeometry())) << "no part beyond an edge";
    auto* memo = Control<QPlainTextEdit>(about, "MemoAbout");
    // The height the text box needs to show all its lines, whatever height it has now.
    const int full = ui::MemoHeightForText(*memo);
    // What the title bar and borders add, since height() leaves them out and the screen has to
    // hold them.
    const int frame = about.frameGeometry().height() - about.height();
    // The left side is the height of the whole window if the text box had its full size. A window
    // 500 high with a box of 289, a full height of 340 and a frame of 30 gives 581, so on a
    // desktop of 900 nothing may be shrunk.
    if (about.height() - memo->height() + full + frame <= desktop.height()) {
      EXPECT_GE(memo->height(), full) << "shrunk though it fits";
      EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
    } else {
      EXPECT_LT(memo->height(), full);
      EXPECT_GT(memo->verticalScrollBar()->maximum(), 0) << "the hidden lines scroll";
      EXPECT_NE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      // Guards against shrinking the box too far: with 512 available, the window must be taller
      // than 384.
      EXPECT_GT(about.frameGeometry().height(), desktop.height() * 3 / 4)
          << "no shorter than the screen needs";
    }
    // Whatever its height, the buttons lie below the text box, inside the window.
    const auto* visit = Control<QWidget>(about, "ButtonVisitSite");
    // bottom() is the last row inside the box, so a button that starts on the very next row
    // passes.
    EXPECT_GT(visit->y(), memo->geometry().bottom());
    EXPECT_TRUE(about.rect().contains(visit->geometry()));
  });
}

}  // namespace
}  // namespace braidwell::testing
