// The batch mode's lines on standard error and its exit status, shared by the
// console program and the window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Errors.h"
#include "io/IoError.h"
#include "mux/BatchReport.h"

namespace braidwell {
namespace {

TEST(BatchReport, LinesNameTheProgramAndTheFile) {
  struct Case {
    const char* name;
    std::string line;  // as made
    std::string expected;
  };
  const Case cases[] = {
      // Messages: a carriage return starts a new line on a terminal only.
      {"message", MessageLine("braidwell", "a\rb", false), "braidwell: a\rb\n"},
      {"message on a terminal", MessageLine("braidwell", "a\rb", true), "braidwell: a\nb\n"},
      // Failures: the file first when there is one; the full stop added.
      {"failure on a file", FailureLine("braidwell", IoError("File not found", "/f/B.sub")),
       "braidwell: /f/B.sub: File not found.\n"},
      {"failure without a file", FailureLine("braidwell", IoError("Disk full")),
       "braidwell: Disk full.\n"},
      {"other failure", FailureLine("braidwell-mux", MuxError("Out of memory")),
       "braidwell-mux: Out of memory.\n"},
      {"warning", WarningLine("braidwell", "x.idx: no such file, skipped"),
       "braidwell: warning: x.idx: no such file, skipped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line, c.expected);
  }
}

TEST(BatchReport, ExitStatusOfEachOutcome) {
  EXPECT_EQ(ExitStatus(MuxOutcome::Kind::kDone), 0);
  EXPECT_EQ(ExitStatus(MuxOutcome::Kind::kRefused), 1);
  EXPECT_EQ(ExitStatus(MuxOutcome::Kind::kFailed), 2);
  EXPECT_EQ(FailedPath(std::runtime_error("x")), "");
}

}  // namespace
}  // namespace braidwell
