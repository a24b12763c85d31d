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

TEST(IoError, AnOutputsMissingFolderIsNamed) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("a.idx"), "");
  struct Case {
    const char* name;
    int error_number;
    std::string path;  // the output
    const char* message;
    std::string named;  // the path the failure names
  };
  const Case cases[] = {
      {"a missing folder", ENOENT, dir.File("no/such/out.sub"), "Folder not found",
       dir.File("no/such")},
      {"a file in place of the folder", ENOTDIR, dir.File("a.idx/out.sub"), "Folder not found",
       dir.File("a.idx")},
      // The folder is there: the message is the usual one.
      {"a folder that exists", ENOENT, dir.File("out.sub"), "File not found", dir.File("out.sub")},
      {"a name too long", ENAMETOOLONG, dir.File("no/out.sub"), "Invalid filename",
       dir.File("no/out.sub")},
      {"another error", EACCES, dir.File("no/out.sub"), "File access denied",
       dir.File("no/out.sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IoError error = IoError::FromOutputError(c.error_number, c.path);
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.path(), c.named);
  }
  // A bare name lies in the current folder, which is there.
  EXPECT_STREQ(IoError::FromOutputError(ENOENT, "out.sub").what(), "File not found");
}

}  // namespace
}  // namespace braidwell
