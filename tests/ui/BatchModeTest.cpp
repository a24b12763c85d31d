// The batch mode in the window: through the real program, and its message in
// a window of this test.
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

// Runs the muxer's batch mode in two ways and compares what comes out. The process tests start the
// built executable as a child with QProcess and look at its exit code, its two output streams and
// the files it leaves. The window tests hand the same kind of arguments to a TFormMain in this
// process, let the event loop run, and then read the recorded boxes, the engine's inputs and the
// exit status. StartProgram puts the child on Qt's offscreen platform, so its callers need no
// display; tests about the display itself build their own environment instead.
QProcess* StartProgram(QProcess& process, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Qt's own notes (such as a missing runtime folder) would mix with the program's lines.
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(BRAIDWELL_EXECUTABLE), arguments);
  // ASSERT_TRUE needs a function returning void, so a failed start is only recorded here and the
  // caller goes on.
  EXPECT_TRUE(process.waitForStarted(10000));
  return &process;
}

TEST(BatchModeProgramTest, TwoInputsAreMuxedAndTheProgramEnds) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"}, 2);
  const std::string b = WritePair(dir, "B", {"it"}, 3);
  const std::string missing = dir.File("missing.idx");
  QProcess program;
  StartProgram(program, {QString::fromStdString(a), QString::fromStdString(missing),
                         QString::fromStdString(b)});
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  // A skipped input is only a warning as long as two others are left, so the status stays 0.
  EXPECT_EQ(program.exitCode(), 0);
  // As the console program: the names on stdout, the warning on stderr.
  EXPECT_EQ(program.readAllStandardOutput().toStdString(),
            dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n");
  EXPECT_EQ(program.readAllStandardError().toStdString(),
            "braidwell: warning: " + missing + ": no such file, skipped\n");
  // A was written with 2 and B with 3, hence 0x20 twice and then 0x21 three times: the inputs keep
  // the order of the arguments, and the skipped file between them uses up no number.
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21, 0x21}));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("A.Muxed.idx")));
}

TEST(BatchModeProgramTest, HelpVersionAndNoDisplayAsTheConsolePrograms) {
  struct Case {
    QStringList arguments;
    int exit_code;
    const char* out;  // the beginning of what goes to stdout
    const char* err;  // all that goes to stderr
  };
  const char* no_display =
      "braidwell: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
      "braidwell-mux joins pairs without a window\n";
  const Case cases[] = {
      {{"--help"}, 0, "Usage: braidwell [FIRST.idx SECOND.idx ...]\n", ""},
      {{"-h"}, 0, "Usage: braidwell [FIRST.idx SECOND.idx ...]\n", ""},
      {{"--version"}, 0, "braidwell 1.7.0.0\n", ""},
      {{"a.idx", "-V", "--help"}, 0, "braidwell 1.7.0.0\n", ""},
      // After "--" they are paths; the window then needs a display.
      {{"--", "-h"}, 2, "", no_display},
      {{}, 2, "", no_display},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    // No display at all, and no platform chosen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An inherited platform such as offscreen would open the window without a display, and the
    // last two cases would not end with 2.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BRAIDWELL_EXECUTABLE), c.arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.exit_code);
    const QByteArray out = program.readAllStandardOutput();
    // Only the beginning is compared, so the rest of the usage text may change freely.
    EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
    EXPECT_EQ(program.readAllStandardError().toStdString(), c.err);
  }
}

TEST(BatchModeProgramTest, ADisplayThatCannotBeReachedIsSaidInOneLine) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The test relies on no X server answering at this number; the Wayland variable goes too, so
  // that this display is the one tried.
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":2917"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(BRAIDWELL_EXECUTABLE), {});
  ASSERT_TRUE(program.waitForFinished(20000));
  // Qt by itself aborts when it can load no platform, which would count as a crash here; a normal
  // exit shows that the program noticed first.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 2);
  EXPECT_EQ(program.readAllStandardError().toStdString(),
            "braidwell: cannot open the display :2917; braidwell-mux joins pairs without a "
            "window\n");
}

TEST(BatchModeProgramTest, OneArgumentLeavesTheProgramWaitingOnItsMessage) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"});
  QProcess program;
  StartProgram(program, {QString::fromStdString(a)});
  EXPECT_FALSE(program.waitForFinished(3000)) << "the program must wait on its message";
  // waitForFinished also returns false on an error or for a process that has already ended, so the
  // state is checked separately.
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  // The child must be gone before the folder is looked at and then removed.
  program.waitForFinished(10000);
  EXPECT_FALSE(std::filesystem::exists(dir.File("A.Muxed.sub")));
}

TEST(BatchModeWindowTest, OneArgumentShowsTheCountMessageOnce) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"});
  // Declared before the form, so that it is already in place when showing the window brings up the
  // message.
  ModalScript modals;
  ui::TFormMain form({a});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(100);
  EXPECT_EQ(modals.Boxes(),
            (std::vector<Box>{{"message", "Braidwell", "Load from 2 to 99 vobsub files"}}));
  // Showing the window again is no new start.
  form.hide();
  form.show();
  QTest::qWait(50);
  EXPECT_EQ(modals.Boxes().size(), 1u);
  // The lone argument is refused before it is loaded, so the list stays empty.
  EXPECT_EQ(form.engine().InputCount(), 0);
}

TEST(BatchModeWindowTest, ArgumentsKeepTheirBytesInTheList) {
  TempDir dir;
  // A name that is not valid UTF-8 reaches the list unchanged.
  const std::string odd = WritePair(dir, "Film\xe9", {"fr"});
  const std::string plain = WritePair(dir, "Plain", {"en"});
  WriteFile(dir.File("Film\xe9.Muxed.idx"), "");  // the mux refuses and the window stays
  ModalScript modals;
  ui::TFormMain form({odd, plain});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(100);
  // Stops here on a wrong count, since the at() calls below need both entries.
  ASSERT_EQ(form.engine().InputCount(), 2);
  EXPECT_EQ(form.engine().Inputs().at(0), odd);
  EXPECT_EQ(form.engine().Inputs().at(1), plain);
  ASSERT_EQ(modals.Boxes().size(), 1u);
  EXPECT_TRUE(
      modals.Boxes().front().text.endsWith(QStringLiteral(".Muxed.idx/sub already exists.")));
}

TEST(BatchModeWindowTest, RefusalsAndFailuresGoToStandardErrorWithTheirExitStatus) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"});
  const std::string b = WritePair(dir, "B", {"it"});
  const std::string c_idx = WritePair(dir, "C", {"el"});
  const std::string missing = dir.File("missing.idx");
  // The idx file stays, so the argument itself exists and is not skipped as missing; the failure
  // comes from its absent partner.
  ASSERT_EQ(std::remove(dir.File("C.sub").c_str()), 0);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;  // all that goes to stderr
    int exit_status;
  };
  // Status 1 stands for a refusal and 2 for a failure. With {a, missing} two arguments are given,
  // so the count message does not come; skipping one then leaves a single input, and the other
  // refusal appears, followed by the warning.
  const Case cases[] = {
      {"nothing asked", {}, "", 0},
      {"one argument", {a}, "braidwell: Load from 2 to 99 vobsub files\n", 1},
      {"one left after a skipped one",
       {a, missing},
       "braidwell: Please select two or more vobsubs\r[idx/sub must have the same name!]\n"
       "braidwell: warning: " +
           missing + ": no such file, skipped\n",
       1},
      {"a failure names the file",
       {b, c_idx},
       "braidwell: " + dir.File("C.sub") + ": File not found.\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    std::ostringstream err;
    ModalScript modals;
    // The form gets pointers to the two streams, which are declared before it and so outlive it.
    ui::TFormMain form(c.arguments, nullptr, {&out, &err, false});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(100);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(form.BatchExitStatus(), c.exit_status);
    // The case with a skipped file writes both a refusal and a warning but still shows a single
    // box.
    EXPECT_EQ(modals.Boxes().size(), c.err.empty() ? 0u : 1u) << "the window shows it too";
    EXPECT_TRUE(form.isVisible()) << "and stays open";
  }
}

}  // namespace
}  // namespace braidwell::testing
