// The error report's one layout, on the programs' lines and in the windows' boxes.
#include <gtest/gtest.h>

#include <string>

#include "core/ReportText.h"

namespace braidwell {
namespace {

TEST(FailureText, TheProgramThenTheFileThenTheMessage) {
  struct Case {
    const char* name;
    const char* program;  // empty in a window's box
    const char* path;     // empty for a failure that concerns no file
    const char* message;
    const char* expected;
  };
  const Case cases[] = {
      {"a line on a file", "braidwell-split", "/f/B.idx", "File not found",
       "braidwell-split: /f/B.idx: File not found."},
      {"a line on no file", "braidwell-check", "", "Out of memory",
       "braidwell-check: Out of memory."},
      {"a box on a file", "", "/f/B.sub", "Read beyond end of file",
       "/f/B.sub: Read beyond end of file."},
      {"a box on no file", "", "", "Disk full", "Disk full."},
      // The full stop follows ReportText's rule.
      {"no full stop after !", "", "/f/B.sub", "Stopped!", "/f/B.sub: Stopped!"},
      {"no second full stop", "braidwell", "", "The file A.idx/sub already exists.",
       "braidwell: The file A.idx/sub already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureText(c.program, c.path, c.message), c.expected);
  }
}

}  // namespace
}  // namespace braidwell
