// The guard between the toolkit and the handlers: nothing a handler throws
// gets out, and each failure reaches the report with the text the user reads.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "commands/HandlerGuard.h"
#include "io/IoError.h"

namespace braidwell::commands {
namespace {

struct Reported {
  std::string message;
  std::string path;  // of an IoError, which keeps the type it was thrown as
};

TEST(HandlerGuardTest, EachFailureReachesTheReportWithTheTextShown) {
  struct Case {
    const char* name;
    std::function<void()> handler;
    std::optional<std::string> message;  // what the report is handed; none: not called
    std::string path;
  };
  const Case cases[] = {
      {"no failure", [] {}, std::nullopt, ""},
      // Memory that ran out says so in words, not as the type's name.
      {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory", ""},
      {"a failure with its message", [] { throw std::runtime_error("Disk full"); }, "Disk full",
       ""},
      {"a file's failure names its file", [] { throw IoError::ReadBeyondEnd("/a/Movie.sub"); },
       "Read beyond end of file", "/a/Movie.sub"},
      {"not an exception", [] { throw 7; }, "Unexpected failure", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Reported> reported;
    const FailureReport report = [&](const std::exception& failure) {
      const auto* io = dynamic_cast<const IoError*>(&failure);
      reported = Reported{failure.what(), io != nullptr ? io->path() : ""};
    };
    RunHandler(report, c.handler);
    ASSERT_EQ(reported.has_value(), c.message.has_value());
    if (!reported) continue;
    EXPECT_EQ(reported->message, *c.message);
    EXPECT_EQ(reported->path, c.path);
  }
}

TEST(HandlerGuardTest, AHandlersResultComesBackAndAFailedOneGivesTheFallback) {
  const FailureReport ignore_report = [](const std::exception&) {};
  EXPECT_EQ(RunHandler(
                ignore_report, [] { return 5; }, -1),
            5);
  EXPECT_EQ(RunHandler(
                ignore_report, []() -> int { throw std::bad_alloc(); }, -1),
            -1);
}

TEST(HandlerGuardTest, AReportThatFailsItselfLeavesTheMessageOnStandardError) {
  const FailureReport failing_report = [](const std::exception&) {
    throw std::runtime_error("the box cannot open");
  };
  ::testing::internal::CaptureStderr();
  RunHandler(failing_report, [] { throw std::bad_alloc(); });
  RunHandler(failing_report, [] { throw std::runtime_error("File not found"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "braidwell: Out of memory\nbraidwell: File not found\n");
}

}  // namespace
}  // namespace braidwell::commands
