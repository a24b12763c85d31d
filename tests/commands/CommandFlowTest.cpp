// The main window's command flow, shared by both window programs, driven
// through a window that records what it is asked to draw.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandFlow.h"
#include "core/Messages.h"
#include "io/IoError.h"
#include "support/Fixtures.h"

namespace braidwell {
namespace {

class FakeWindow final : public commands::CommandWindow {
 public:
  explicit FakeWindow(std::vector<std::string> arguments = {})
      : flow(*this, std::move(arguments),
             {[this](std::string_view text) { output += text; },
              [this](std::string_view text) { error += text; }, false}) {}

  // What the flow drew.
  std::string status;
  int progress = 0;
  bool warning = false;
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
  std::optional<std::string> output_chosen;
  std::vector<TakenAnswer> taken_answers;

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
  void ShowMessage(std::string_view text) override { flow.ShowMessage(text); }
  void SetControlsEnabled(bool) override {}
  void Terminate() override { terminated = true; }
  void ReportFailure(const std::exception& failure) override { flow.ReportFailure(failure); }

  [[nodiscard]] std::vector<std::string> AskForInputs() override {
    // Once: a Load pressed while the dialog is open must not open it again.
    if (const auto run = std::exchange(while_asked, {})) run();
    return chosen;
  }
  [[nodiscard]] int SelectedInput() const override { return selected; }
  void SelectInput(int position) override { selected = position; }
  void ShowInputRows(std::span<const commands::InputRow> shown) override {
    rows.assign(shown.begin(), shown.end());
  }
  // The reader's call comes on its thread; the test takes it on its own.
  void PostInputsRead() override {}
  [[nodiscard]] std::optional<std::string> AskForOutput(const std::string& suggested) override {
    boxes.push_back("save as: " + suggested);
    return std::exchange(output_chosen, std::nullopt);
  }
  [[nodiscard]] TakenAnswer AskWhenOutputsExist(std::string_view text) override {
    boxes.push_back("outputs exist: " + std::string(text));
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

TEST(CommandFlow, AFailureReportPutsTheWindowAsBetweenCommands) {
  struct Case {
    const char* name;
    bool loaded;         // the pair was loaded through the list commands first
    bool idx_gone;       // its .idx is gone when the failure is reported
    const char* status;  // the status line after the report
  };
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
    } else {
      window.flow.engine().SetInputs({idx});
    }
    if (c.idx_gone) {
      ASSERT_TRUE(testing::RemoveFile(idx));
    }
    window.status = "Muxing *.SUB...";
    window.progress = 2;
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
  window.flow.engine().SetInputs({a});
  window.chosen = {b};
  // While the Load dialog is open, every other command is pressed.
  window.while_asked = [&] {
    EXPECT_TRUE(window.flow.Busy());
    window.flow.ButtonMuxClick();
    window.flow.ButtonRemoveSelectedVobsubClick();
    window.flow.ButtonRemoveAllClick();
    window.flow.ButtonAboutClick();
    window.flow.FormActivate();
    window.flow.ButtonLoadVobsubsClick();
    EXPECT_FALSE(window.flow.FilesDropped({b}));
    EXPECT_FALSE(window.flow.PreviewPath(0));
    EXPECT_EQ(window.flow.engine().Inputs(), (std::vector<std::string>{a}));
    EXPECT_TRUE(window.boxes.empty());
  };
  window.flow.ButtonLoadVobsubsClick();
  EXPECT_FALSE(window.flow.Busy());
  EXPECT_EQ(window.flow.engine().Inputs(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(window.status, ListStatusText(2, 2));
  EXPECT_EQ(window.flow.PreviewPath(1), b);
  EXPECT_FALSE(window.flow.PreviewPath(2)) << "off the list";
  EXPECT_FALSE(window.flow.FilesDropped({})) << "no .idx among the dropped";
}

}  // namespace
}  // namespace braidwell
