// Windows error codes and the messages the user is shown for them.
#include <gtest/gtest.h>
#include <windows.h>

#include "io/IoError.h"
#include "io/Sys.h"
#include "support/Fixtures.h"

namespace braidwell {
namespace {

// Each code goes through IoError::FromSystemError with the same path, "x", so the message can
// differ only by the code. Codes without wording of their own fall back to their decimal value, as
// 32 for a sharing violation.
TEST(IoError, WindowsErrorsMapToTheirMessages) {
  struct Case {
    DWORD error;
    const char* message;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},
      {ERROR_PATH_NOT_FOUND, "Invalid filename"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
      {ERROR_ACCESS_DENIED, "File access denied"},
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_DISK_FULL, "Disk full"},
      // Every other code by its number: a file another program holds.
      {ERROR_SHARING_VIOLATION, "I/O error 32"},
      {ERROR_INVALID_NAME, "I/O error 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_STREQ(IoError::FromSystemError(static_cast<int>(c.error), "x").what(), c.message);
  }
}

TEST(IoError, AnOutputsMissingFolderIsNamed) {
  testing::TempDir dir;
  // A regular file, so that "a.idx/out.sub" below has a file where its folder should be; the
  // folder "no" is never made.
  testing::WriteFile(dir.File("a.idx"), "");
  struct Case {
    const char* name;
    DWORD error;
    std::string path;  // the output
    const char* message;
    std::string named;  // the path the failure names
  };
  // Only ERROR_PATH_NOT_FOUND with the folder really absent turns into "Folder not found", and the
  // failure then names the folder: "no/such/out.sub" gives "no/such". The other codes keep their
  // usual message and the output's own path, even though "no" is missing there too.
  const Case cases[] = {
      {"a missing folder", ERROR_PATH_NOT_FOUND, dir.File("no/such/out.sub"), "Folder not found",
       dir.File("no/such")},
      {"a file in place of the folder", ERROR_PATH_NOT_FOUND, dir.File("a.idx/out.sub"),
       "Folder not found", dir.File("a.idx")},
      // The folder is there: the message is the usual one.
      {"a folder that exists", ERROR_PATH_NOT_FOUND, dir.File("out.sub"), "Invalid filename",
       dir.File("out.sub")},
      {"a missing file", ERROR_FILE_NOT_FOUND, dir.File("no/out.sub"), "File not found",
       dir.File("no/out.sub")},
      {"another error", ERROR_ACCESS_DENIED, dir.File("no/out.sub"), "File access denied",
       dir.File("no/out.sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IoError error = IoError::FromOutputError(static_cast<int>(c.error), c.path);
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.path(), c.named);
  }
}

TEST(IoError, TheCodesTheCallersBranchOn) {
  // Windows reports a taken name by either of two codes, depending on the call, so both must
  // count.
  EXPECT_TRUE(sys::NameTaken(ERROR_FILE_EXISTS));
  EXPECT_TRUE(sys::NameTaken(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(sys::NameTaken(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(sys::CopyNotPossible(ERROR_NOT_SUPPORTED));
  // A full disk is a failure of writing, as the next check shows, and not a sign that copying is
  // unsupported.
  EXPECT_FALSE(sys::CopyNotPossible(ERROR_DISK_FULL));
  EXPECT_TRUE(sys::WritingFailed(ERROR_DISK_FULL));
  EXPECT_FALSE(sys::WritingFailed(ERROR_SHARING_VIOLATION));
}

}  // namespace
}  // namespace braidwell
