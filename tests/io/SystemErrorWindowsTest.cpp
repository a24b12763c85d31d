// Windows error codes and the messages the user is shown for them.
#include <gtest/gtest.h>
#include <windows.h>

#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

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

TEST(IoError, TheCodesTheCallersBranchOn) {
  EXPECT_TRUE(sys::NameTaken(ERROR_FILE_EXISTS));
  EXPECT_TRUE(sys::NameTaken(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(sys::NameTaken(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(sys::CopyNotPossible(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(sys::CopyNotPossible(ERROR_DISK_FULL));
  EXPECT_TRUE(sys::WritingFailed(ERROR_DISK_FULL));
  EXPECT_FALSE(sys::WritingFailed(ERROR_SHARING_VIOLATION));
}

}  // namespace
}  // namespace braidwell
