// The mux command from the click to its final message: the road of a whole
// mux, its refusals and its failures, and that no failure leaves a file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::IdxStream;
using testing::MakeIdx;
using testing::MakePacks;
using testing::ReadFile;
using testing::SubstreamNumbers;
using testing::TempDir;
using testing::WriteFile;

// Writes two good pairs into `dir`, A (English) and B (Italian), and lists them.
void ListTwoPairs(const TempDir& dir, Engine& engine) {
  testing::WritePair(dir, "A", {"en"});
  testing::WritePair(dir, "B", {"it"});
  // SetInputs fills the list directly, without the limits that LoadInputs applies.
  engine.SetInputs({dir.File("A.idx"), dir.File("B.idx")});
}

class MuxCommand : public ::testing::Test {
 protected:
  // Loads the list the way the list commands do.
  void Load(std::vector<std::string> paths) { engine_.SetInputs(std::move(paths)); }

  TempDir dir_;
  testing::RecordingWindow window_;
  // Members are built in the order declared, so window_ has to stand before the engine that is
  // constructed with it.
  Engine engine_{window_};
};

TEST_F(MuxCommand, RoadOfOneMux) {
  // A pack is 2048 bytes, so A holds 10240 bytes and B 6144. Both inputs use substream 0x20, which
  // forces the mux to renumber B.
  const std::string a_sub = MakePacks(5, 0x20), b_sub = MakePacks(3, 0x20);
  WriteFile(dir_.File("A.sub"), a_sub);
  WriteFile(dir_.File("B.sub"), b_sub);
  WriteFile(dir_.File("A.idx"), MakeIdx({{"en", {0, 2048, 8192}}}));
  WriteFile(dir_.File("B.idx"), MakeIdx({{"it", {0, 4096}}}));
  Load({dir_.File("A.idx"), dir_.File("B.idx")});

  const MuxOutcome outcome = engine_.ButtonMuxClick();

  EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kDone);
  // The texts fix the order of the stages: the data is merged before the index is generated, and
  // the "Sub fixing..." stage comes after both.
  EXPECT_EQ(window_.Calls("status:"),
            (std::vector<std::string>{"Muxing *.SUB...",
                                      "Subtitles muxed now wait for the idx generation",
                                      "IDX Generated", "Sub fixing...", "All Done"}));
  EXPECT_EQ(window_.Calls("enabled:"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(window_.Calls("message:"),
            std::vector<std::string>{"All done !\rGenerated Files : \r" + dir_.File("A.Muxed.sub") +
                                     "\r" + dir_.File("A.Muxed.idx")});
  EXPECT_TRUE(window_.Calls("failure:").empty());
  // The bar is reset after the final message, as the very last call.
  EXPECT_EQ(window_.calls.back(), "progress:0");
  EXPECT_EQ(window_.progress_max, 3);
  // Every status is repainted at once.
  for (std::size_t i = 0; i < window_.calls.size(); ++i) {
    // Reading i + 1 relies on the list ending with the progress:0 expected above and not with a
    // status.
    if (window_.calls[i].starts_with("status:")) {
      EXPECT_EQ(window_.calls[i + 1], "repaint");
    }
  }

  const auto& offsets = engine_.Tables().StreamOffsets;
  // Entry 0 is left out. With one stream in each input, entry 1 is where A's data starts, entry 2
  // where B's starts (5 * 2048 = 10240), and entry 3 the end of the merged data (10240 + 6144 =
  // 16384). The entries after that stay 0.
  EXPECT_EQ(std::vector<std::int32_t>(offsets.begin() + 1, offsets.begin() + 5),
            (std::vector<std::int32_t>{0, 10240, 16384, 0}));

  const std::string merged_sub = ReadFile(dir_.File("A.Muxed.sub"));
  // Packs are renumbered in place: nothing is added or dropped, and B's three packs change from
  // 0x20 to 0x21.
  EXPECT_EQ(merged_sub.size(), a_sub.size() + b_sub.size());
  EXPECT_EQ(SubstreamNumbers(merged_sub),
            (std::vector<int>{0x20, 0x20, 0x20, 0x20, 0x20, 0x21, 0x21, 0x21}));

  const std::string a_idx = MakeIdx({{"en", {0, 2048, 8192}}});
  // The merged header is the first input's, up to and including its langidx line; 12 is the length
  // of that line with its line end.
  const std::string header = a_idx.substr(0, a_idx.find("langidx: 0\r\n") + 12);
  // A's positions stay as they were, while B's grow by the 10240 bytes in front of them: 0 becomes
  // 0x2800 and 4096 becomes 0x3800. B's stream index changes from 0 to 1 in step with its packs.
  EXPECT_EQ(ReadFile(dir_.File("A.Muxed.idx")),
            header +
                "\r\n# ENGLISH\r\nid: en, index: 0\r\n"
                "# Decomment next line to activate alternative name in DirectVobSub / Windows "
                "Media Player 6.x\r\n# alt: en\r\n# Vob/Cell ID: 1, 1 (PTS: 0)\r\n"
                "timestamp: 00:00:01:000, filepos: 000000000\r\n"
                "timestamp: 00:00:02:000, filepos: 000000800\r\n"
                "timestamp: 00:00:03:000, filepos: 000002000\r\n"
                "\r\n# ITALIAN\r\nid: it, index: 1\r\n"
                "# Decomment next line to activate alternative name in DirectVobSub / Windows "
                "Media Player 6.x\r\n# alt: it\r\n# Vob/Cell ID: 1, 1 (PTS: 0)\r\n"
                "timestamp: 00:00:01:000, filepos: 000002800\r\n"
                "timestamp: 00:00:02:000, filepos: 000003800\r\n");
  // Besides the inputs only the merged pair may remain, so a leftover working file would show
  // here.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"A.Muxed.idx", "A.Muxed.sub", "A.idx",
                                                      "A.sub", "B.idx", "B.sub"}));
}

TEST_F(MuxCommand, InputsWithTwoAndThreeStreams) {
  testing::WritePair(dir_, "A", {"en", "de"});
  // Both inputs number their own streams from 0, so B's three must be moved up by the two of A, to
  // 2, 3 and 4.
  testing::WritePair(dir_, "B", {"it", "el", "fr"});
  Load({dir_.File("A.idx"), dir_.File("B.idx")});

  engine_.ButtonMuxClick();

  // The streamed text is evaluated only when the assertion fails, that is, when there is a failure
  // to read at [0].
  ASSERT_TRUE(window_.Calls("failure:").empty()) << window_.Calls("failure:")[0];
  // Each stream has two packs here, and the numbers run on from one input into the next.
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir_.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21, 0x22, 0x22, 0x23, 0x23, 0x24, 0x24}));
  const std::string merged = ReadFile(dir_.File("A.Muxed.idx"));
  for (const char* line : {"# ENGLISH\r\nid: en, index: 0\r\n", "# GERMAN\r\nid: de, index: 1\r\n",
                           "# ITALIAN\r\nid: it, index: 2\r\n", "# GREEK\r\nid: el, index: 3\r\n",
                           "# FRENCH\r\nid: fr, index: 4\r\n"}) {
    EXPECT_NE(merged.find(line), std::string::npos) << line;
  }
}

TEST_F(MuxCommand, RefusalsShowTheirMessageAndWriteNothing) {
  testing::WritePair(dir_, "A", {"en"});
  testing::WritePair(dir_, "B", {"it"});
  WriteFile(dir_.File("none.idx"), "no streams here\n");
  WriteFile(dir_.File("none.sub"), "");
  std::string hundred;
  // 99 streams here and the one of A make 100. The id lines are what count, since they all carry
  // index 0.
  for (int i = 0; i < 99; ++i) hundred += "id: en, index: 0\n";
  WriteFile(dir_.File("many.idx"), hundred);
  WriteFile(dir_.File("many.sub"), "");

  struct Case {
    const char* name;
    std::vector<std::string> list;
    const char* existing_output;  // created before the click
    std::string message;
    std::vector<std::string> progress;
  };
  // The refusal names the index path with "/sub" whichever half of the merged pair exists.
  const std::string exists = "The file " + dir_.File("A.Muxed.idx") + "/sub" + " already exists.";
  // The progress column shows how far each click got. The number of inputs and the existing
  // outputs are tested before the bar is touched; the streams are counted after it has been set to
  // 0. Totals of 0 and 1 stream are refused with the text for more than 99, so a mux needs 2 to 99
  // streams.
  const Case cases[] = {
      {"no input",
       {},
       nullptr,
       "Please select two or more vobsubs\r[idx/sub must have the same name!]",
       {}},
      {"one input",
       {dir_.File("A.idx")},
       nullptr,
       "Please select two or more vobsubs\r[idx/sub must have the same name!]",
       {}},
      {"merged index exists", {dir_.File("A.idx"), dir_.File("B.idx")}, "A.Muxed.idx", exists, {}},
      {"merged data exists", {dir_.File("A.idx"), dir_.File("B.idx")}, "A.Muxed.sub", exists, {}},
      {"no streams",
       {dir_.File("none.idx"), dir_.File("none.idx")},
       nullptr,
       "The number of total vobsubs is bigger than 99 !",
       {"0"}},
      {"one stream",
       {dir_.File("A.idx"), dir_.File("none.idx")},
       nullptr,
       "The number of total vobsubs is bigger than 99 !",
       {"0"}},
      {"100 streams",
       {dir_.File("A.idx"), dir_.File("many.idx")},
       nullptr,
       "The number of total vobsubs is bigger than 99 !",
       {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existing_output) WriteFile(dir_.File(c.existing_output), "keep");
    // Taken after the existing output has been created, so that file counts as part of the state
    // that must not change.
    const auto before = dir_.Entries();
    // All cases share the fixture's window, so the calls of the case before must go first.
    window_.calls.clear();
    Load(c.list);

    const MuxOutcome outcome = engine_.ButtonMuxClick();

    EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kRefused);
    EXPECT_EQ(outcome.text, c.message);
    EXPECT_EQ(window_.Calls("message:"), std::vector<std::string>{c.message});
    EXPECT_EQ(window_.Calls("progress:"), c.progress);
    // A refusal comes before the controls are disabled, so there is nothing to enable again.
    EXPECT_TRUE(window_.Calls("enabled:").empty());
    EXPECT_TRUE(window_.Calls("status:").empty());
    EXPECT_EQ(dir_.Entries(), before);
    if (c.existing_output) {
      EXPECT_EQ(ReadFile(dir_.File(c.existing_output)), "keep");
      // Left in place, this file would make the following cases that start with A fail on the
      // existing output and not on their stream count.
      testing::RemoveFile(dir_.File(c.existing_output));
    }
  }
}

TEST_F(MuxCommand, NinetyNineStreamsAreMuxed) {
  testing::WritePair(dir_, "A", {"en"}, 1);
  // 98 streams and the one of A reach the limit exactly.
  std::vector<std::string> languages(98, "xx");
  testing::WritePair(dir_, "B", languages, 1);
  Load({dir_.File("A.idx"), dir_.File("B.idx")});

  engine_.ButtonMuxClick();

  ASSERT_TRUE(window_.Calls("failure:").empty()) << window_.Calls("failure:")[0];
  const std::vector<int> numbers = SubstreamNumbers(ReadFile(dir_.File("A.Muxed.sub")));
  ASSERT_EQ(numbers.size(), 99u);
  // The numbers run without a gap from 0x20 to 0x82.
  for (int n = 0; n < 99; ++n) EXPECT_EQ(numbers[n], 0x20 + n);
}

TEST_F(MuxCommand, MergedDataOver2GiBIsRefused) {
  testing::WritePair(dir_, "A", {"en"});
  testing::WritePair(dir_, "B", {"it"});
  // Sparse files: the sizes count, not the bytes on disk.
  ASSERT_TRUE(testing::ResizeFile(dir_.File("A.sub"), std::int64_t{1} << 30));
  // Two files of 2^30 bytes make exactly 2^31, one more than a signed 32-bit offset can hold. The
  // total is refused at that value already, not only above it.
  ASSERT_TRUE(testing::ResizeFile(dir_.File("B.sub"), std::int64_t{1} << 30));
  Load({dir_.File("A.idx"), dir_.File("B.idx")});
  const auto before = dir_.Entries();

  engine_.ButtonMuxClick();

  EXPECT_EQ(window_.Calls("message:"),
            std::vector<std::string>{"The merged subtitle data would exceed 2 GiB."});
  // The size is tested after the bar is set to 0 but before the controls are disabled, like the
  // count of streams.
  EXPECT_EQ(window_.Calls("progress:"), std::vector<std::string>{"0"});
  EXPECT_TRUE(window_.Calls("enabled:").empty());
  EXPECT_EQ(dir_.Entries(), before);
}

TEST_F(MuxCommand, FailuresReEnableReportAndLeaveNoFile) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> spoil;  // applied to a good A/B pair
    std::string failure;
    std::string last_status;
    bool controls_were_disabled;
  };
  // The last status tells which stage failed. A missing .sub and one with 4 bytes after its last
  // whole pack are noticed only while the data is merged, and a bad filepos only after "IDX
  // Generated". A missing index fails earlier, while the controls are still enabled, so no enabled
  // call is expected.
  const Case cases[] = {
      {"second .sub missing", [](const TempDir& d) { testing::RemoveFile(d.File("B.sub")); },
       "File not found.", "Muxing *.SUB...", true},
      {"short .sub",
       [](const TempDir& d) { WriteFile(d.File("B.sub"), MakePacks(2, 0x20) + "tail"); },
       "Read beyond end of file.", "Muxing *.SUB...", true},
      {"bad filepos",
       [](const TempDir& d) {
         WriteFile(d.File("B.idx"),
                   "id: it, index: 0\ntimestamp: 00:00:01:000, filepos: 0000zz000\n");
       },
       "No Hex-Number.", "IDX Generated", true},
      {"index deleted before the click",
       [](const TempDir& d) { testing::RemoveFile(d.File("B.idx")); }, "File not found.", "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::RecordingWindow window;
    Engine engine(window);
    ListTwoPairs(dir, engine);
    // The pair is spoiled after it has been listed, so the click is what meets the damage.
    c.spoil(dir);
    // Taken after the spoiling, so a file that the case removed is not expected back.
    const auto before = dir.Entries();

    const MuxOutcome outcome = engine.ButtonMuxClick();

    EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kFailed);
    EXPECT_EQ(outcome.text, c.failure);
    EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{c.failure});
    const auto statuses = window.Calls("status:");
    EXPECT_EQ(statuses.empty() ? "" : statuses.back(), c.last_status);
    // Controls that were disabled must come back even when a stage throws, or the window would
    // stay unusable after the report.
    const std::vector<std::string> enabled_calls =
        c.controls_were_disabled ? std::vector<std::string>{"0", "1"} : std::vector<std::string>{};
    EXPECT_EQ(window.Calls("enabled:"), enabled_calls);
    if (c.controls_were_disabled) {
      EXPECT_EQ(window.calls[window.calls.size() - 2], "enabled:1");  // enabled, then reported
    }
    EXPECT_TRUE(window.Calls("message:").empty());
    EXPECT_EQ(dir.Entries(), before);
  }
}

// A window that lets a test act when the mux sets a status text.
class StatusHookWindow : public testing::RecordingWindow {
 public:
  std::function<void(std::string_view)> on_status;

  void SetStatusText(std::string_view text) override {
    RecordingWindow::SetStatusText(text);
    // The hook runs inside the mux, on its own call stack, so it can change files between two
    // stages or throw into the mux.
    if (on_status) on_status(text);
  }
};

TEST(MuxCommandOutputs, ANameTakenDuringTheMuxIsRefusedAsOneTakenBefore) {
  // When "another program" writes the output: before the click, or when the
  // mux shows a status, from the copy's start to the last stage before the
  // outputs are named.
  const char* const moments[] = {nullptr, "Muxing *.SUB...",
                                 "Subtitles muxed now wait for the idx generation",
                                 "Sub fixing..."};
  for (const char* taken : {"A.Muxed.idx", "A.Muxed.sub"}) {
    for (const char* status : moments) {
      SCOPED_TRACE(std::string(taken) + " written " + (status ? status : "before the click"));
      TempDir dir;
      StatusHookWindow window;
      if (status == nullptr) WriteFile(dir.File(taken), "theirs");
      window.on_status = [&](std::string_view text) {
        if (status != nullptr && text == status) WriteFile(dir.File(taken), "theirs");
      };
      Engine engine(window);
      ListTwoPairs(dir, engine);

      const MuxOutcome outcome = engine.ButtonMuxClick();

      // One refusal, one message, whenever the name was taken.
      const std::string exists =
          "The file " + dir.File("A.Muxed.idx") + "/sub" + " already exists.";
      EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kRefused);
      EXPECT_EQ(outcome.text, exists);
      EXPECT_EQ(window.Calls("message:"), std::vector<std::string>{exists});
      EXPECT_TRUE(window.Calls("failure:").empty());
      // The controls a late refusal took are back before it is shown.
      if (status != nullptr) {
        EXPECT_EQ(window.Calls("enabled:"), (std::vector<std::string>{"0", "1"}));
        const auto& calls = window.calls;
        EXPECT_LT(std::find(calls.begin(), calls.end(), "enabled:1"),
                  std::find(calls.begin(), calls.end(), "message:" + exists));
      }
      EXPECT_EQ(ReadFile(dir.File(taken)), "theirs");
      EXPECT_EQ(dir.Entries(),
                (std::vector<std::string>{taken, "A.idx", "A.sub", "B.idx", "B.sub"}));
    }
  }
}

TEST(MuxCommandOutputs, AnOutputFolderRemovedDuringTheMuxIsNamed) {
  // The status at which the folder goes: before the outputs are made, and
  // once the .sub is written, before the index and the naming of both.
  for (const char* status :
       {"Muxing *.SUB...", "Subtitles muxed now wait for the idx generation"}) {
    SCOPED_TRACE(status);
    TempDir dir;
    ASSERT_TRUE(testing::MakeFolder(dir.File("out")));
    StatusHookWindow window;
    window.on_status = [&](std::string_view text) {
      if (text == status) std::filesystem::remove_all(dir.File("out"));
    };
    Engine engine(window);
    ListTwoPairs(dir, engine);
    engine.SetOutputPath(dir.File("out/M.idx"));

    const MuxOutcome outcome = engine.ButtonMuxClick();

    EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kFailed);
    EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{"Folder not found."});
    EXPECT_EQ(window.failure_paths, std::vector<std::string>{dir.File("out")});
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.idx", "A.sub", "B.idx", "B.sub"}));
  }
}

TEST(MuxCommandLimits, AnInputThatGrowsPast2GiBAfterTheTestFailsBeforeItIsCopied) {
  TempDir dir;
  StatusHookWindow window;
  // This status comes after the test of the total size, so growing B.sub now gets past that test
  // and has to be caught again during the merge.
  window.on_status = [&dir](std::string_view text) {
    if (text == "Muxing *.SUB...") {
      // The resize must succeed exactly where open inputs can be changed; elsewhere its failure is
      // the expected result.
      EXPECT_EQ(testing::ResizeFile(dir.File("B.sub"), std::int64_t{1} << 31),
                testing::kOpenInputsCanChange);
    }
  };
  Engine engine(window);
  ListTwoPairs(dir, engine);

  engine.ButtonMuxClick();

  if (!testing::kOpenInputsCanChange) {
    // Held against writers while it is read: the mux goes on with it unchanged.
    EXPECT_TRUE(window.Calls("failure:").empty());
    return;
  }
  EXPECT_EQ(window.Calls("failure:"),
            std::vector<std::string>{"The merged subtitle data would exceed 2 GiB."});
  // A's data comes before B's in the merge, yet no part of the merged pair may remain.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.idx", "A.sub", "B.idx", "B.sub"}));
}

TEST(MuxCommandLimits, RunningOutOfMemoryIsReportedInWords) {
  TempDir dir;
  StatusHookWindow window;
  // Throwing from the window call takes the place of a real shortage of memory, at a point where
  // the data has been merged and the index generated.
  window.on_status = [](std::string_view text) {
    if (text == "IDX Generated") throw std::bad_alloc();
  };
  Engine engine(window);
  ListTwoPairs(dir, engine);

  engine.ButtonMuxClick();

  // The report uses the program's own words and not the what() text of std::bad_alloc, which
  // differs between libraries.
  EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{"Out of memory."});
  EXPECT_EQ(window.Calls("enabled:"), (std::vector<std::string>{"0", "1"}));
  // The cleanup must work for this exception as well, which does not come from the program's own
  // error types.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.idx", "A.sub", "B.idx", "B.sub"}));
}

}  // namespace
}  // namespace braidwell
