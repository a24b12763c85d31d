// The walk down a folder tree: every regular file below, sorted, links to
// folders not followed, and the failures it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/FolderFiles.h"
#include "io/IoError.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"

namespace braidwell {
namespace {

using testing::TempDir;

TEST(FilesUnder, EveryRegularFileBelowSorted) {
  TempDir dir;
  testing::MakeFolder(dir.File("b"));
  testing::MakeFolder(dir.File("b/deeper"));
  testing::MakeFolder(dir.File("empty"));
  testing::WriteFile(dir.File("z.idx"), "");
  testing::WriteFile(dir.File("a é.idx"), "");
  testing::WriteFile(dir.File("b/deeper/c.sub"), "");
  testing::WriteFile(dir.File("b/one"), "");
  std::vector<std::string> expected = {dir.File("a é.idx"), dir.File("b/deeper/c.sub"),
                                       dir.File("b/one"), dir.File("z.idx")};
#ifndef _WIN32
  // A link to a file is listed; one back up the tree is not followed.
  std::filesystem::create_symlink(testing::FsPath(dir.File("z.idx")),
                                  testing::FsPath(dir.File("b/link.idx")));
  std::filesystem::create_directory_symlink(testing::FsPath(dir.path()),
                                            testing::FsPath(dir.File("b/up")));
  expected.insert(expected.begin() + 2, dir.File("b/link.idx"));
#endif
  EXPECT_EQ(FilesUnder(dir.path()), expected);
  // A folder written with its separator gives the same paths.
  EXPECT_EQ(FilesUnder(dir.path() + testing::kSeparator), expected);
}

TEST(FilesUnder, AFolderThatIsNone) {
  TempDir dir;
  testing::WriteFile(dir.File("file"), "");
  for (const std::string& path : {dir.File("missing"), dir.File("file")}) {
    SCOPED_TRACE(path);
    EXPECT_THROW_MSG(static_cast<void>(FilesUnder(path)), IoError, "Folder not found");
  }
}

}  // namespace
}  // namespace braidwell
