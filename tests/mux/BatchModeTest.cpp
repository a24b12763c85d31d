// The batch mode run at the window's first activation, and the splitting of a
// whole command line into arguments.
#include <gtest/gtest.h>

#include <algorithm>

#include "mux/CommandLine.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::TempDir;

// The cases share the two pairs in dir, but each gets its own window and engine, since an
// activation that has muxed once makes a later one on the same engine do nothing.
TEST(FormActivate, ArgumentRules) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string missing = dir.File("missing.idx");
  const std::string select_two =
      "Please select two or more vobsubs\r[idx/sub must have the same name!]";
  const std::string count = "Load from 2 to 99 vobsub files";
  // kNoMux stands for an empty optional from FormActivate; the other two are compared with the
  // kind of the outcome it returns.
  enum Ends { kNoMux, kRefused, kDone };
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> list;      // after the call
    std::vector<std::string> messages;  // shown
    Ends ends;
  };
  // The count is judged on the arguments as given, before any path is looked up: 100 copies of an
  // existing path are refused with the count message and leave the list empty. With a and a
  // missing file the count of 2 passes, the missing path is dropped, and the mux itself then
  // refuses the one input left. Only a lowercase s1 in first place turns the batch mode off.
  const Case cases[] = {
      {"no arguments", {}, {}, {}, kNoMux},
      {"s1 ignores the command line", {"s1", a, b}, {}, {}, kNoMux},
      {"S1 is a path like any other", {"S1", a}, {a}, {select_two}, kRefused},
      {"one argument", {a}, {}, {count}, kRefused},
      {"100 arguments", std::vector<std::string>(100, a), {}, {count}, kRefused},
      {"only one exists", {a, missing}, {a}, {select_two}, kRefused},
      {"a folder is skipped", {a, dir.path()}, {a}, {select_two}, kRefused},
      {"missing one in the middle", {a, missing, b}, {a, b}, {}, kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingWindow window;
    Engine engine(window);

    const std::optional<MuxOutcome> outcome = engine.FormActivate(c.arguments);

    ASSERT_EQ(outcome.has_value(), c.ends != kNoMux);
    if (outcome) {
      EXPECT_EQ(outcome->kind,
                c.ends == kDone ? MuxOutcome::Kind::kDone : MuxOutcome::Kind::kRefused);
      // A refusal returns the same text that it showed. The conditional also keeps front() from
      // running on the empty message list of the kDone case.
      EXPECT_EQ(outcome->text, c.ends == kDone ? "" : c.messages.front());
    }
    EXPECT_EQ(engine.Inputs(), c.list);
    EXPECT_EQ(window.Calls("message:"), c.messages);
    EXPECT_EQ(window.Calls("terminate").size(), c.ends == kDone ? 1u : 0u);
    // The path tables run parallel to the list: entry i holds the index path and the .sub path
    // derived from it.
    for (std::size_t i = 0; i < c.list.size(); ++i) {
      EXPECT_EQ(engine.Tables().IdxPaths[i], c.list[i]);
      EXPECT_EQ(engine.Tables().SubPaths[i], SubPathFor(c.list[i]));
    }
    // The merged pair takes its name from the first input, so a pair left here would make a later
    // case that muxes A fail with "already exists".
    testing::RemoveFile(dir.File("A.Muxed.idx"));
    testing::RemoveFile(dir.File("A.Muxed.sub"));
  }
}

TEST(FormActivate, ASuccessfulMuxEndsTheProgramWithoutItsMessage) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  testing::RecordingWindow window;
  Engine engine(window);
  const std::vector<std::string> arguments{a, b};

  // The outcome is dropped here because this test looks at the order of the window's calls.
  engine.FormActivate(arguments);

  EXPECT_TRUE(window.Calls("message:").empty());
  EXPECT_EQ(window.Calls("status:").back(), "All Done");
  // The program is asked to end after the controls come back, and the bar is reset.
  const auto end = std::find(window.calls.begin(), window.calls.end(), "terminate");
  // This must stop the test, because the next lines read the neighbours of end. Terminate is only
  // a request to the window: the mux runs on after it and still resets the bar.
  ASSERT_NE(end, window.calls.end());
  EXPECT_EQ(*(end - 1), "enabled:1");
  EXPECT_EQ(*(end + 1), "progress:0");

  // A second activation does nothing, and a refused mux leaves the program open.
  window.calls.clear();
  EXPECT_FALSE(engine.FormActivate(arguments).has_value());
  EXPECT_TRUE(window.calls.empty());
  // The merged pair of the first run is still on disk, so the click is refused. It also shows that
  // a click after the batch run reports by message again.
  engine.ButtonMuxClick();
  EXPECT_EQ(window.Calls("message:"),
            std::vector<std::string>{"The file " + dir.File("A.Muxed.idx") + "/sub" +
                                     " already exists."});
  EXPECT_TRUE(window.Calls("terminate").empty());
}

TEST(SplitCommandLine, Rules) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> arguments;
  };
  // The first word is the program's own name and is dropped, quoted or not. Quotes group text
  // without ending an argument, so a quoted folder joins what touches it. Control bytes such as
  // \x01 split like a space, but bytes from 0x80 up must not: where char is signed they are
  // negative, and a plain comparison with a space would take them for blanks. The literal is
  // broken after \x01 because the c that follows would be read as another hex digit.
  const Case cases[] = {
      {"program only", "braidwell.exe", {}},
      {"blanks of every kind",
       "prog  a.idx\t\tb.idx\x01"
       "c.idx ",
       {"a.idx", "b.idx", "c.idx"}},
      {"quoted path with blanks",
       "\"C:\\Program Files\\b.exe\" \"D:\\My Subs\\a.idx\" b.idx",
       {"D:\\My Subs\\a.idx", "b.idx"}},
      {"quoted folder joins the rest", "prog D:\\\"My Subs\"\\a.idx", {"D:\\My Subs\\a.idx"}},
      {"empty quoted argument does not count", "prog a.idx \"\" b.idx", {"a.idx", "b.idx"}},
      {"lone quote at the end ends the list", "prog a.idx \"", {"a.idx"}},
      {"unclosed quote runs to the end", "prog \"a b", {"a b"}},
      {"backslash is ordinary", "prog a\\\"b c\"", {"a\\b c"}},
      {"high bytes are never split", "prog caf\xC3\xA9.idx \xA0x", {"caf\xC3\xA9.idx", "\xA0x"}},
      {"quoted blank is an argument", "prog \" \" a", {" ", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
}

}  // namespace
}  // namespace braidwell
