// The main window's command flow, shared by both window programs, driven
// through a window that records what it is asked to draw.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/CommandFlow.h"
#include "commands/InputEditFields.h"
#include "core/Messages.h"
#include "io/IoError.h"
#include "support/Fixtures.h"

namespace braidwell {
namespace {

// Tests the command flow without a real window: a test presses buttons by calling the flow, and
// the flow draws and asks through the window's overrides, which record the calls and give answers
// set beforehand. Status, progress, rows and boxes hold what was drawn, while output and error
// collect the batch mode's text. Inputs are read on another thread, so a test calls TakeReadInputs
// before it looks at the facts in the rows or removes a file. The muxes themselves are real and
// work on pairs in a temporary folder, where the tests read the results back.
class FakeWindow final : public commands::CommandWindow {
 public:
  // The two callbacks append, so the writes of a run add up in output and error until a test
  // clears them.
  explicit FakeWindow(std::vector<std::string> arguments = {})
      : flow(*this, std::move(arguments),
             {[this](std::string_view text) { output += text; },
              [this](std::string_view text) { error += text; }, false}) {}

  // What the flow drew.
  std::string status;
  int progress = 0;
  bool warning = false;
  // The questions of the other dialogs are recorded here too, as "save as: ", "edit: " and
  // "outputs exist: ", so a test can check where they stand among the boxes.
  std::vector<std::string> boxes;  // "message: ...", "error: ..." or "about"
  bool terminated = false;
  // What the batch mode wrote.
  std::string output;
  std::string error;
  // What the open dialog answers, and what happens while it is open.
  std::vector<std::string> chosen;
  std::function<void()> while_asked;
  // The list as the flow draws it, and what the other dialogs answer.
  int selected = 0;
  std::vector<commands::InputRow> rows;
  // No value stands for a cancelled dialog. This answer and edits_chosen serve one opening each,
  // and taken_answers is used up from the front.
  std::optional<std::string> output_chosen;
  std::vector<TakenAnswer> taken_answers;
  std::optional<edits::InputEdits> edits_chosen;
  std::vector<EditRequest> edit_requests;

  // Declared after the fields above because members are built in order and destroyed in reverse:
  // the flow holds callbacks into this window, and the strings they write to must exist before it
  // and outlive it.
  commands::CommandFlow flow;

  void ShowInputAdded(const std::string&) override {}
  void ShowInputRemoved(int) override {}
  void ShowInputsCleared() override {}
  void ProcessMessages() override {}
  void SetStatusText(std::string_view text) override { status = text; }
  void Repaint() override {}
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int value) override { progress = value; }
  [[nodiscard]] int ProgressMax() const override { return 100; }
  // Goes back to the flow instead of being recorded, so that the flow decides where the text
  // belongs; boxes gains an entry only if the flow then calls ShowMessageBox. ReportFailure below
  // works the same way.
  void ShowMessage(std::string_view text) override { flow.ShowMessage(text); }
  void SetControlsEnabled(bool) override {}
  void Terminate() override { terminated = true; }
  void ReportFailure(const std::exception& failure) override { flow.ReportFailure(failure); }

  [[nodiscard]] std::vector<std::string> AskForInputs() override {
    // Once: a Load pressed while the dialog is open must not open it again.
    if (const auto run = std::exchange(while_asked, {})) run();
    // Unlike the other answers this one is kept, so a second Load gets the same files unless the
    // test sets new ones.
    return chosen;
  }
  [[nodiscard]] int SelectedInput() const override { return selected; }
  void SelectInput(int position) override { selected = position; }
  void ShowInputRows(std::span<const commands::InputRow> shown) override {
    // The span is only a view of the flow's rows, so they are copied for checks made after the
    // call.
    rows.assign(shown.begin(), shown.end());
  }
  // The reader's call comes on its thread; the test takes it on its own.
  void PostInputsRead() override {}
  [[nodiscard]] std::optional<std::string> AskForOutput(const std::string& suggested) override {
    boxes.push_back("save as: " + suggested);
    return std::exchange(output_chosen, std::nullopt);
  }
  [[nodiscard]] std::optional<edits::InputEdits> AskForEdits(const EditRequest& request) override {
    boxes.push_back("edit: " + request.idx_path);
    edit_requests.push_back(request);
    return std::exchange(edits_chosen, std::nullopt);
  }
  [[nodiscard]] TakenAnswer AskWhenOutputsExist(std::string_view text) override {
    boxes.push_back("outputs exist: " + std::string(text));
    // With no answer left the question counts as cancelled, so a test that sets none checks that
    // nothing is replaced without consent.
    if (taken_answers.empty()) return TakenAnswer::kCancel;
    const TakenAnswer answer = taken_answers.front();
    taken_answers.erase(taken_answers.begin());
    return answer;
  }
  void ShowPlayerWarning(bool shown) override { warning = shown; }
  void ShowAbout() override { boxes.emplace_back("about"); }
  void ShowMessageBox(std::string_view text) override {
    boxes.push_back("message: " + std::string(text));
  }
  void ShowErrorBox(std::string_view text) override {
    boxes.push_back("error: " + std::string(text));
  }
};

// Takes what the input reader has read, as the window does on its message.
void TakeReadInputs(FakeWindow& window) {
  // Each round takes what is ready and then yields to let the reader's thread go on; the loop ends
  // when the flow says that no reading is under way.
  while (window.flow.ReadingInputs()) {
    window.flow.InputsRead();
    std::this_thread::yield();
  }
}

TEST(CommandFlow, AFailureReportPutsTheWindowAsBetweenCommands) {
  struct Case {
    const char* name;
    bool loaded;         // the pair was loaded through the list commands first
    bool idx_gone;       // its .idx is gone when the failure is reported
    const char* status;  // the status line after the report
  };
  // One input with two streams, en and it. The string has to outlive the table below, which keeps
  // pointers into it.
  const std::string counted = ListStatusText(1, 2);
  const Case cases[] = {
      {"the list's totals", true, false, counted.c_str()},
      {"a list that cannot be counted: the last totals", true, true, counted.c_str()},
      {"nothing counted yet: the first status", false, true, "Nothing to do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string idx = testing::WritePair(dir, "A", {"en", "it"});
    FakeWindow window;
    if (c.loaded) {
      window.chosen = {idx};
      window.flow.ButtonLoadVobsubsClick();
      // Read before the .idx goes: Windows removes no file the reader holds open.
      TakeReadInputs(window);
    } else {
      // Setting the inputs on the engine goes around the list commands, so no totals have been
      // counted when the failure comes. With the .idx gone they cannot be counted then either, and
      // the first status is what remains.
      window.flow.engine().SetInputs({idx});
    }
    if (c.idx_gone) {
      ASSERT_TRUE(testing::RemoveFile(idx));
    }
    // Puts the window in the middle of a mux, so that the report has something to reset: the
    // status line and a progress of 2.
    window.status = "Muxing *.SUB...";
    window.progress = 2;
    // The box puts the path before the message and ends it with a full stop.
    window.flow.ReportFailure(IoError("File not found", dir.File("A.sub")));
    EXPECT_EQ(window.boxes,
              (std::vector<std::string>{"error: " + dir.File("A.sub") + ": File not found."}));
    EXPECT_EQ(window.status, c.status);
    EXPECT_EQ(window.progress, 0);
    EXPECT_EQ(window.error, "") << "outside the batch mode nothing goes to standard error";
  }
}

TEST(CommandFlow, TheBatchModeWritesItsLinesAsTheConsoleProgramDoes) {
  testing::TempDir dir;
  const std::string en = testing::WritePair(dir, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir, "Film.it", {"it"});
  const std::string el = testing::WritePair(dir, "Film.el", {"el"});
  // The .idx stays, so this argument is accepted as an input, and the failure comes only when its
  // .sub is needed.
  ASSERT_TRUE(testing::RemoveFile(dir.File("Film.el.sub")));
  const std::string gone = dir.File("gone.idx");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;   // on standard error
    std::string output;  // on standard output
    int exit_status;
    bool terminated;
  };
  // Exit status 1 is a refusal and 2 a failure, and only a successful mux closes the window. In
  // the last case the missing argument is skipped, which still leaves the two inputs a mux needs;
  // the error line comes before the warning.
  const Case cases[] = {
      {"nothing asked", {}, "", "", 0, false},
      {"muxed",
       {en, it},
       "",
       dir.File("Film.en.Muxed.sub") + "\n" + dir.File("Film.en.Muxed.idx") + "\n",
       0,
       true},
      {"refused", {en}, "braidwell: " + std::string(kArgumentCountMessage) + "\n", "", 1, false},
      {"failed, an argument skipped",
       {it, el, gone},
       "braidwell: " + dir.File("Film.el.sub") + ": File not found.\n" +
           "braidwell: warning: " + SkippedArgumentWarning(gone) + "\n",
       "",
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window(c.arguments);
    // The batch mode starts with the window's activation, not with its construction, so nothing
    // has been written before this call.
    window.flow.FormActivate();
    EXPECT_EQ(window.error, c.error);
    EXPECT_EQ(window.output, c.output);
    EXPECT_EQ(window.flow.BatchExitStatus(), c.exit_status);
    EXPECT_EQ(window.terminated, c.terminated);
    // Only the first activation runs it.
    window.error.clear();
    window.flow.FormActivate();
    EXPECT_EQ(window.error, "");
  }
}

TEST(CommandFlow, ACommandStartedWhileAnotherRunsDoesNothing) {
  testing::TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  FakeWindow window;
  // One input is listed already, so row 0 exists, and the refused remove, move and preview calls
  // below have something they could act on.
  window.flow.engine().SetInputs({a});
  window.chosen = {b};
  // While the Load dialog is open, every other command is pressed.
  window.while_asked = [&] {
    // Runs inside ButtonLoadVobsubsClick, while the flow waits for the dialog's answer. That is
    // how a real window can deliver other clicks in the middle of a command.
    EXPECT_TRUE(window.flow.Busy());
    window.flow.ButtonMuxClick();
    window.flow.ButtonRemoveSelectedVobsubClick();
    window.flow.ButtonRemoveAllClick();
    window.flow.ButtonAboutClick();
    window.flow.FormActivate();
    window.flow.ButtonLoadVobsubsClick();
    window.flow.ButtonMoveUpClick();
    window.flow.ButtonMoveDownClick();
    window.flow.InputDragged(0, 1);
    window.flow.ButtonSaveAsClick();
    // The dropped file is a good .idx, and row 0 is on the list, so both calls fail here because
    // the flow is busy and for no other reason.
    EXPECT_FALSE(window.flow.FilesDropped({b}));
    EXPECT_FALSE(window.flow.PreviewPath(0));
    EXPECT_EQ(window.flow.engine().Inputs(), (std::vector<std::string>{a}));
    EXPECT_TRUE(window.boxes.empty());
  };
  window.flow.ButtonLoadVobsubsClick();
  EXPECT_FALSE(window.flow.Busy());
  // The outer Load goes on with its answer once the dialog closes and adds b a single time, so the
  // nested press of Load has added nothing.
  EXPECT_EQ(window.flow.engine().Inputs(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(window.status, ListStatusText(2, 2));
  EXPECT_EQ(window.flow.PreviewPath(1), b);
  EXPECT_FALSE(window.flow.PreviewPath(2)) << "off the list";
  EXPECT_FALSE(window.flow.FilesDropped({})) << "no .idx among the dropped";
}

TEST(CommandFlow, TheUserOrdersTheListAndTheFirstLeads) {
  testing::TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string c = testing::WritePair(dir, "C", {"el"});
  FakeWindow window;
  window.chosen = {a, b, c};
  window.flow.ButtonLoadVobsubsClick();

  enum class Step { kUp, kDown, kDrag };
  struct Case {
    const char* name;
    Step step;
    int selected;  // before Move up or Move down; the row dragged
    int to;        // where a drag drops it
    std::vector<std::string> order;
    int selected_after;
  };
  // The cases build on one another: each starts from the order the one before it left. From a, b,
  // c the last moved up gives a, c, b, and again gives c, a, b. The selection follows the moved
  // input, and a move past either end, or with nothing selected (-1), changes neither.
  const Case cases[] = {
      {"the last up", Step::kUp, 2, 0, {a, c, b}, 1},
      {"again: it leads", Step::kUp, 1, 0, {c, a, b}, 0},
      {"the first up: nothing", Step::kUp, 0, 0, {c, a, b}, 0},
      {"the first down", Step::kDown, 0, 0, {a, c, b}, 1},
      {"the last down: nothing", Step::kDown, 2, 0, {a, c, b}, 2},
      {"nothing selected: nothing", Step::kDown, -1, 0, {a, c, b}, -1},
      {"the last dragged to the top", Step::kDrag, 2, 0, {b, a, c}, 0},
      {"the first dragged to the end", Step::kDrag, 0, 2, {a, c, b}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    window.selected = k.selected;
    if (k.step == Step::kUp) window.flow.ButtonMoveUpClick();
    if (k.step == Step::kDown) window.flow.ButtonMoveDownClick();
    if (k.step == Step::kDrag) window.flow.InputDragged(k.selected, k.to);
    EXPECT_EQ(window.flow.engine().Inputs(), k.order);
    EXPECT_EQ(window.selected, k.selected_after);
    // The four characters cut off are ".idx", so with A.idx in front the output is A.Muxed.idx.
    EXPECT_EQ(window.flow.engine().MergedIdxPath(),
              k.order.front().substr(0, k.order.front().size() - 4) + ".Muxed.idx")
        << "the first names the output";
    ASSERT_EQ(window.rows.size(), 3U);
    EXPECT_TRUE(window.rows[0].leads);
    EXPECT_TRUE(window.rows[0].text.starts_with("[First] "));
    EXPECT_FALSE(window.rows[1].leads);
  }
  EXPECT_TRUE(window.boxes.empty());

  // The merged pair follows the order: Greek, English, Italian.
  window.flow.ButtonMuxClick();
  // Three streams with two subtitles each. VobSub numbers its substreams from 0x20, so the numbers
  // rise by one from input to input.
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21, 0x22, 0x22}));
  const std::string merged = testing::ReadFile(dir.File("A.Muxed.idx"));
  // The last drag left a, c, b, so the sections stand in the order en, el, it.
  EXPECT_LT(merged.find("id: en"), merged.find("id: el"));
  EXPECT_LT(merged.find("id: el"), merged.find("id: it"));
}

TEST(CommandFlow, AFileAlreadyListedIsAddedOnceAndTheBoxSaysSo) {
  testing::TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string c = testing::WritePair(dir, "C", {"el"});
  FakeWindow window;
  window.chosen = {a, b};
  window.flow.ButtonLoadVobsubsClick();
  // The first path is B.idx under another spelling and the last two are the same new file, so of
  // three chosen paths only c is added.
  window.chosen = {dir.File("./B.idx"), c, c};
  window.flow.ButtonLoadVobsubsClick();
  EXPECT_EQ(window.flow.engine().Inputs(), (std::vector<std::string>{a, b, c}));
  // One box names both duplicates, parted by a carriage return. The path appears as it was chosen,
  // with its "./", while the list keeps the spelling it was first given.
  EXPECT_EQ(window.boxes, (std::vector<std::string>{"message: " + dir.File("./B.idx") +
                                                    " is already in the list.\r" + c +
                                                    " is already in the list."}));
  EXPECT_EQ(window.status, ListStatusText(3, 3));

  // Rows are read off this thread and shown once taken.
  TakeReadInputs(window);
  ASSERT_EQ(window.rows.size(), 3U);
  EXPECT_EQ(window.rows[2].text, "C.idx - el Greek, 2 subtitles, 0 forced");
  EXPECT_FALSE(window.rows[2].marked);
}

TEST(CommandFlow, AnInputsEditsReachTheMuxAndGoWithTheInput) {
  testing::TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  FakeWindow window;
  window.chosen = {a, b};
  window.flow.ButtonLoadVobsubsClick();
  TakeReadInputs(window);

  commands::EditFields fields;
  fields.language = "German";
  fields.shift = "+1s";
  // The dialog's texts become edits here as they would on OK: German turns into de and +1s into a
  // shift of 1000 ms.
  window.edits_chosen = commands::EditsOfFields(fields, std::nullopt);
  window.selected = 1;
  window.flow.ButtonEditClick();
  // The request carries what the reader found in the file, its subtitle times in milliseconds and
  // its first picture, which is why the reading was taken in before Edit was pressed.
  ASSERT_EQ(window.edit_requests.size(), 1U);
  EXPECT_EQ(window.edit_requests[0].idx_path, b);
  EXPECT_EQ(window.edit_requests[0].facts.times, (std::vector<std::int64_t>{1000, 2000}));
  ASSERT_TRUE(window.edit_requests[0].first_frame.has_value());
  EXPECT_EQ(window.edit_requests[0].first_frame->height, 576U);
  ASSERT_EQ(window.rows.size(), 2U);
  EXPECT_EQ(window.rows[1].text, "B.idx - it Italian, 2 subtitles, 0 forced - edits: de, +1.000 s");

  // Opened again, the dialog starts from those edits; cancelled, it keeps them.
  window.flow.ButtonEditClick();
  // The first opening used up edits_chosen, so this one was answered as cancelled.
  ASSERT_EQ(window.edit_requests.size(), 2U);
  EXPECT_EQ(commands::EditsSummary(window.edit_requests[1].current), "de, +1.000 s");
  EXPECT_EQ(commands::EditsSummary(window.flow.engine().InputEditAt(1)), "de, +1.000 s");

  // Moved to the top, its edits go with it; the merged pair carries them.
  window.flow.ButtonMoveUpClick();
  EXPECT_EQ(commands::EditsSummary(window.flow.engine().InputEditAt(0)), "de, +1.000 s");
  // A's edits must stay empty: if edits were kept by row and not moved with the input, B's would
  // now show here.
  EXPECT_EQ(commands::EditsSummary(window.flow.engine().InputEditAt(1)), "");
  window.flow.ButtonMuxClick();
  // B leads after the move, so the output takes its name, and its stream gets index 0 under the
  // edited language.
  const std::string merged = testing::ReadFile(dir.File("B.Muxed.idx"));
  const std::size_t german = merged.find("id: de, index: 0");
  ASSERT_NE(german, std::string::npos) << merged;
  // Its section, before the next: its subtitles at 1 s and 2 s are at 2 s and 3 s.
  const std::string section = merged.substr(german, merged.find("id: en, index: 1") - german);
  // The search has to stay within this section because A's subtitles, which are not shifted, do
  // stand at 1 s in the next one.
  EXPECT_EQ(section.find("timestamp: 00:00:01:000"), std::string::npos) << section;
  EXPECT_NE(section.find("timestamp: 00:00:02:000"), std::string::npos) << section;
  EXPECT_NE(section.find("timestamp: 00:00:03:000"), std::string::npos) << section;

  // Removed, its edits go too.
  window.selected = 0;
  window.flow.ButtonRemoveSelectedVobsubClick();
  // A has moved up to row 0 and must not inherit the edits of the input that was there.
  EXPECT_EQ(commands::EditsSummary(window.flow.engine().InputEditAt(0)), "");
}

TEST(CommandFlow, SaveAsAndOutputsThatExist) {
  using Answer = commands::CommandWindow::TakenAnswer;
  struct Case {
    const char* name;
    bool old_pair;                // A.Muxed.idx and .sub exist before the mux
    bool save_as;                 // Save as is pressed first and chooses Out/Joined
    std::vector<Answer> answers;  // to the question about the outputs
    bool fails;                   // B.sub is gone by the mux
    const char* written;          // where the merged pair is, or nothing
    bool old_kept;
  };
  // Each case has a folder of its own. In the last one the leave to replace was given, yet the old
  // pair must survive, so it may be given up only once the new pair is complete.
  const Case cases[] = {
      {"save as: .idx added", false, true, {}, false, "Out/Joined", false},
      {"replace", true, false, {Answer::kReplace}, false, "A.Muxed", false},
      {"another name", true, false, {Answer::kOtherName}, false, "Out/Joined", true},
      {"cancel", true, false, {Answer::kCancel}, false, nullptr, true},
      {"replace, but the mux fails", true, false, {Answer::kReplace}, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    ASSERT_TRUE(testing::MakeFolder(dir.File("Out")));
    const std::string a = testing::WritePair(dir, "A", {"en"});
    const std::string b = testing::WritePair(dir, "B", {"it"});
    if (c.old_pair) {
      // These texts are no real index or stream, so reading them back later tells an untouched
      // file from a replaced one.
      testing::WriteFile(dir.File("A.Muxed.idx"), "old idx");
      testing::WriteFile(dir.File("A.Muxed.sub"), "old sub");
    }
    FakeWindow window;
    window.chosen = {a, b};
    window.flow.ButtonLoadVobsubsClick();
    // Set for all cases but used only when the flow asks for a name, that is, for Save as and for
    // the answer kOtherName.
    window.output_chosen = dir.File("Out/Joined");
    if (c.save_as) {
      window.flow.ButtonSaveAsClick();
      EXPECT_EQ(window.flow.engine().MergedIdxPath(), dir.File("Out/Joined.idx"));
      EXPECT_EQ(window.flow.engine().MergedSubPath(), dir.File("Out/Joined.sub"));
    }
    window.taken_answers = c.answers;
    // The file goes after loading, so the list is complete and the failure falls into the mux
    // itself.
    if (c.fails) {
      ASSERT_TRUE(testing::RemoveFile(dir.File("B.sub")));
    }
    // Drops the Save as question, so that the first box from here on belongs to the mux.
    window.boxes.clear();
    window.flow.ButtonMuxClick();
    if (c.old_pair) {
      ASSERT_FALSE(window.boxes.empty());
      EXPECT_EQ(window.boxes.front(), "outputs exist: The file " + dir.File("A.Muxed") +
                                          ".idx/sub already exists.\rReplace them, or save the "
                                          "merged pair under another name?");
    }
    if (c.written != nullptr) {
      const std::string base = dir.File(c.written);
      // The last box is the one to look at, since the question about existing outputs may come
      // before it.
      EXPECT_EQ(window.boxes.back(),
                "message: All done !\rGenerated Files : \r" + base + ".sub\r" + base + ".idx");
      EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(base + ".sub")),
                (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
      EXPECT_TRUE(testing::ReadFile(base + ".idx").starts_with("# VobSub index file"));
    } else {
      // After a cancel the last box is the question itself. Both cases that come here have an old
      // pair, so the check above has already made sure that there is a box.
      EXPECT_FALSE(window.boxes.back().starts_with("message: All done")) << window.boxes.back();
    }
    if (c.old_pair) {
      // Compared with a flag, so it works in both directions: where the old pair is not kept, each
      // file must have new contents.
      EXPECT_EQ(testing::ReadFile(dir.File("A.Muxed.idx")) == "old idx", c.old_kept);
      EXPECT_EQ(testing::ReadFile(dir.File("A.Muxed.sub")) == "old sub", c.old_kept);
    }
    // Nothing of the mux is left under another name.
    for (const std::string& entry : dir.Entries()) {
      EXPECT_FALSE(entry.starts_with(".braidwell")) << entry;
    }
  }

  // The leave to replace holds for one mux: the next one asks again.
  testing::TempDir dir;
  FakeWindow window;
  window.chosen = {testing::WritePair(dir, "A", {"en"}), testing::WritePair(dir, "B", {"it"})};
  window.flow.ButtonLoadVobsubsClick();
  window.flow.ButtonMuxClick();  // nothing there yet: no question
  window.taken_answers = {Answer::kReplace};
  window.flow.ButtonMuxClick();
  // The first mux adds its closing message, and the second adds the question and then its own
  // message.
  ASSERT_EQ(window.boxes.size(), 3U);
  EXPECT_TRUE(window.boxes[1].starts_with("outputs exist: "));
  EXPECT_TRUE(window.boxes[2].starts_with("message: All done !")) << "replaced";
  window.boxes.clear();
  window.flow.ButtonMuxClick();
  // The single answer was used up by the mux before, so this question is cancelled, and a
  // cancelled mux shows nothing more.
  ASSERT_EQ(window.boxes.size(), 1U);
  EXPECT_TRUE(window.boxes[0].starts_with("outputs exist: ")) << "cancelled by default";
}

}  // namespace
}  // namespace braidwell
