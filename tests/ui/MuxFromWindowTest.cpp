// The mux command started from the window: status texts as they are painted,
// controls during the stages, the final message, the progress bar, failures,
// and closing the window while a mux runs.
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "io/IoError.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Notes the status text each time the status label is painted, with whether
// "Mux" and the group box could be used at that moment.
class PaintLog : public QObject {
 public:
  PaintLog(QLabel& status, QWidget& mux, QWidget& group)
      : status_(status), mux_(mux), group_(group) {
    status_.installEventFilter(this);
  }
  ~PaintLog() override { status_.removeEventFilter(this); }

  struct Entry {
    QString text;
    bool controls_enabled;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const Entry entry{status_.text(), mux_.isEnabled() && group_.isEnabled()};
      if (entries_.empty() || !(entries_.back() == entry)) entries_.push_back(entry);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QLabel& status_;
  QWidget& mux_;
  QWidget& group_;
  std::vector<Entry> entries_;
};

void PrintTo(const PaintLog::Entry& entry, std::ostream* out) {
  *out << "{\"" << entry.text.toStdString() << "\", " << entry.controls_enabled << "}";
}

class MuxFromWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WritePair(dir_, "A", {"en"}, 3);
    WritePair(dir_, "B", {"it", "el"}, 2);
    ASSERT_TRUE(Load({"A.idx", "B.idx"}).empty());
  }
  QProgressBar* Bar() { return Control<QProgressBar>(form_, "ProgressBar"); }
};

TEST_F(MuxFromWindowTest, StatusTextsShowInOrderWhileTheControlsAreDisabled) {
  PaintLog paints(*Control<QLabel>(form_, "LabelStatus"), *Control<QWidget>(form_, "ButtonMux"),
                  *Control<QWidget>(form_, "GroupBoxVobsub"));
  const std::vector<Box> boxes = Press("ButtonMux");

  std::vector<PaintLog::Entry> stages = paints.Entries();
  while (!stages.empty() && stages.front().text != QStringLiteral("Muxing *.SUB...")) {
    stages.erase(stages.begin());
  }
  const std::vector<PaintLog::Entry> expected = {
      {"Muxing *.SUB...", false}, {"Subtitles muxed now wait for the idx generation", false},
      {"IDX Generated", false},   {"Sub fixing...", false},
      {"All Done", false},
  };
  ASSERT_GE(stages.size(), expected.size());
  EXPECT_EQ(std::vector<PaintLog::Entry>(stages.begin(), stages.begin() + 5), expected);

  const QString base = QString::fromStdString(dir_.File("A"));
  EXPECT_EQ(boxes, (std::vector<Box>{{"message", "Braidwell",
                                      "All done !\nGenerated Files : \n" + base + ".Muxed.sub\n" +
                                          base + ".Muxed.idx"}}));
  for (const char* name : {"ButtonMux", "ButtonAbout", "GroupBoxVobsub"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Control<QWidget>(form_, name)->isEnabled());
  }
  EXPECT_EQ(Status(), QStringLiteral("All Done"));
  EXPECT_EQ(Bar()->minimum(), 0);
  EXPECT_EQ(Bar()->maximum(), 3) << "inputs + 1";
  EXPECT_EQ(Bar()->value(), 0);

  const std::string merged = ReadFile(dir_.File("A.Muxed.sub"));
  EXPECT_EQ(SubstreamNumbers(merged), (std::vector<int>{0x20, 0x20, 0x20, 0x21, 0x21, 0x22, 0x22}));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.File("A.Muxed.idx")));
  EXPECT_EQ(Items().size(), 2) << "the list stays";
}

TEST_F(MuxFromWindowTest, RefusalsAndFailuresLeaveTheWindowUsable) {
  // A second mux of the same first input asks first; its default, Cancel,
  // writes nothing.
  ASSERT_EQ(Press("ButtonMux").size(), 1u);
  Bar()->setValue(1);
  const QString base = QString::fromStdString(dir_.File("A"));
  EXPECT_EQ(Press("ButtonMux"),
            (std::vector<Box>{{"QMessageBox", "Braidwell",
                               "The file " + base +
                                   ".Muxed.idx/sub already exists.\nReplace them, or save the "
                                   "merged pair under another name?"}}));
  EXPECT_EQ(Bar()->value(), 1) << "the refusal leaves the bar";
  std::remove(dir_.File("A.Muxed.sub").c_str());
  std::remove(dir_.File("A.Muxed.idx").c_str());

  // A missing .sub ends the mux in its first stage; the box names it, and the
  // status line and the bar are back as between commands.
  ASSERT_EQ(std::remove(dir_.File("B.sub").c_str()), 0);
  EXPECT_EQ(Press("ButtonMux"),
            (std::vector<Box>{{"error", "Braidwell",
                               QString::fromStdString(dir_.File("B.sub")) + ": File not found."}}));
  EXPECT_EQ(Status(), QStringLiteral("Total vobsub files loaded : 2 - total subtitles : 3/99"));
  EXPECT_EQ(Bar()->value(), Bar()->minimum());
  for (const char* name : {"ButtonMux", "ButtonAbout", "GroupBoxVobsub"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Control<QWidget>(form_, name)->isEnabled());
  }

  // One input only: Mux cannot act, so it cannot be pressed; a second input
  // gives it back.
  EXPECT_TRUE(Press("ButtonRemoveAll").empty());
  EXPECT_FALSE(Control<QWidget>(form_, "ButtonMux")->isEnabled()) << "no input";
  ASSERT_TRUE(Load({"A.idx"}).empty());
  EXPECT_FALSE(Control<QWidget>(form_, "ButtonMux")->isEnabled()) << "one input";
  EXPECT_TRUE(Press("ButtonMux").empty());
  ASSERT_TRUE(Load({"B.idx"}).empty());
  EXPECT_TRUE(Control<QWidget>(form_, "ButtonMux")->isEnabled()) << "two inputs";
}

TEST_F(MuxFromWindowTest, AFailureWhileTheListCannotBeCountedShowsTheLastListStatus) {
  // A mux under way when an input goes.
  ASSERT_EQ(std::remove(dir_.File("B.idx").c_str()), 0);
  form_.SetStatusText("Muxing *.SUB...");
  ModalScript modals;
  form_.ReportFailure(IoError("File not found", dir_.File("B.idx")));
  EXPECT_EQ(modals.Boxes(),
            (std::vector<Box>{{"error", "Braidwell",
                               QString::fromStdString(dir_.File("B.idx")) + ": File not found."}}));
  EXPECT_EQ(Status(), QStringLiteral("Total vobsub files loaded : 2 - total subtitles : 3/99"))
      << "the status between commands";
}

TEST_F(MuxFromWindowTest, ListCommandsWaitWhileTheMuxCountsStreams) {
  // Pressed at the mux's first look at the window messages, before it disables
  // the controls: Remove All must not empty the list under the running mux.
  QTest::qWait(100);  // longer than the message interval, so this first look is not skipped
  QTimer::singleShot(0, &form_,
                     [this] { Control<QPushButton>(form_, "ButtonRemoveAll")->click(); });
  const std::vector<Box> boxes = Press("ButtonMux");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes.front().text.startsWith(QStringLiteral("All done !")));
  EXPECT_EQ(Items().size(), 2);
}

TEST_F(MuxFromWindowTest, ClosingTheWindowLetsTheMuxFinishThenEndsTheProgram) {
  ModalScript modals;
  bool hung = false;
  // Only a guard against a hang: the program must end long before it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    hung = true;
    QCoreApplication::exit(1);
  });
  guard.start(30000);
  QTest::qWait(100);  // longer than the message interval, so the mux's first look is not skipped
  QTimer::singleShot(0, &form_, [this] {
    // The close request arrives at the mux's first look at the window messages.
    QTimer::singleShot(0, &form_, [this] { form_.close(); });
    Control<QPushButton>(form_, "ButtonMux")->click();
  });
  const int exit_code = QApplication::exec();

  EXPECT_FALSE(hung);
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(modals.Boxes().empty()) << "the final message did not wait for the user";
  EXPECT_EQ(Status(), QStringLiteral("All Done"));
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir_.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x20, 0x21, 0x21, 0x22, 0x22}));
  EXPECT_FALSE(form_.isVisible());
}

}  // namespace
}  // namespace braidwell::testing
