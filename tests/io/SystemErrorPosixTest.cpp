// POSIX error numbers and the messages the user is shown for them.
#include <gtest/gtest.h>

#include <cerrno>

#include "io/IoError.h"
#include "support/Fixtures.h"

namespace braidwell {
namespace {

// Feeds error numbers with a path to IoError::FromSystemError and compares the resulting text.
TEST(IoError, SystemErrorsMapToTheirMessages) {
  testing::TempDir dir;
  struct Case {
    int error_number;
    std::string path;
    const char* message;
  };
  // ENOENT alone does not decide the message: the first path lies in the existing temporary
  // folder, the second in a folder that is absent. EBUSY stands for the codes reported by number.
  const Case cases[] = {
      {ENOENT, dir.File("missing.idx"), "File not found"},
      {ENOENT, dir.File("no/such/folder.idx"), "Invalid filename"},
      {ENOTDIR, dir.File("a.idx/b"), "Invalid filename"},
      {EACCES, "x", "File access denied"},
      {EISDIR, "x", "File access denied"},
      {EMFILE, "x", "Too many open files"},
      {ENOSPC, "x", "Disk full"},
      {EBUSY, "x", "I/O error 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_STREQ(IoError::FromSystemError(c.error_number, c.path).what(), c.message);
  }
}

}  // namespace
}  // namespace braidwell
