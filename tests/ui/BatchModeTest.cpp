// The batch mode in the window: through the real program, and its message in
// a window of this test.
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

QProcess* StartProgram(QProcess& process, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(BRAIDWELL_EXECUTABLE), arguments);
  EXPECT_TRUE(process.waitForStarted(10000));
  return &process;
}

TEST(BatchModeProgramTest, TwoInputsAreMuxedAndTheProgramEnds) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"}, 2);
  const std::string b = WritePair(dir, "B", {"it"}, 3);
  QProcess program;
  StartProgram(program, {QString::fromStdString(a), QString::fromStdString(b)});
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21, 0x21}));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("A.Muxed.idx")));
}

TEST(BatchModeProgramTest, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* argument;
    const char* starts;  // the beginning of what goes to stdout
  };
  const Case cases[] = {
      {"--help", "Usage: braidwell [FIRST.idx SECOND.idx ...]\n"},
      {"--version", "braidwell 1.7.0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // No display at all, and a platform that would abort without one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BRAIDWELL_EXECUTABLE), {QString::fromLatin1(c.argument)});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    EXPECT_TRUE(out.startsWith(c.starts)) << out.toStdString();
    EXPECT_EQ(program.readAllStandardError(), QByteArray());
  }
}

TEST(BatchModeProgramTest, OneArgumentLeavesTheProgramWaitingOnItsMessage) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"});
  QProcess program;
  StartProgram(program, {QString::fromStdString(a)});
  EXPECT_FALSE(program.waitForFinished(3000)) << "the program must wait on its message";
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished(10000);
  EXPECT_FALSE(std::filesystem::exists(dir.File("A.Muxed.sub")));
}

TEST(BatchModeWindowTest, OneArgumentShowsTheCountMessageOnce) {
  TempDir dir;
  const std::string a = WritePair(dir, "A", {"en"});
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
  ASSERT_EQ(form.engine().InputCount(), 2);
  EXPECT_EQ(form.engine().Inputs().at(0), odd);
  EXPECT_EQ(form.engine().Inputs().at(1), plain);
  ASSERT_EQ(modals.Boxes().size(), 1u);
  EXPECT_TRUE(
      modals.Boxes().front().text.endsWith(QStringLiteral(".Muxed.idx/sub already exists.")));
}

}  // namespace
}  // namespace braidwell::testing
