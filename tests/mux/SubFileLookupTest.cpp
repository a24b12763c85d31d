// The .sub of an index found whatever the letter case of its extension.
#include <gtest/gtest.h>

#include "support/Fixtures.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Each row builds a fresh folder and compares full paths. Rows holding names that differ in case
// alone, such as Film.sub beside Film.SUB, need a file system that tells case apart. A row without
// a match expects the base plus ".sub", although no such file exists.
TEST(FindSubPath, AnyCaseOfTheExtensionOnlyWhenTheExactNameIsMissing) {
  struct Case {
    const char* name;
    std::vector<std::string> files;    // in the folder
    std::vector<std::string> folders;  // in the folder
    const char* idx;
    const char* found;
  };
  const Case cases[] = {
      {"exact name", {"Film.sub", "Film.SUB"}, {}, "Film.idx", "Film.sub"},
      {"copied from Windows", {"FILM.IDX", "FILM.SUB"}, {}, "FILM.IDX", "FILM.SUB"},
      {"mixed case", {"Film.idx", "Film.Sub"}, {}, "Film.idx", "Film.Sub"},
      {"the first in byte order", {"Film.sUB", "Film.Sub", "Film.SUB"}, {}, "Film.idx", "Film.SUB"},
      {"a folder of the exact name counts as missing",
       {"Film.SUB"},
       {"Film.sub"},
       "Film.idx",
       "Film.SUB"},
      {"folders are no candidates", {"Film.sUb"}, {"Film.SUB"}, "Film.idx", "Film.sUb"},
      {"the base must match byte for byte", {"FILM.SUB", "film.sub"}, {}, "Film.idx", "Film.sub"},
      {"only the four characters of .sub",
       {"Film.sub2", "Film.SUBS", "Film,SUB"},
       {},
       "Film.idx",
       "Film.sub"},
      {"nothing: the usual name", {}, {}, "Film.idx", "Film.sub"},
      {"the last four characters are cut whatever they are",
       {"notes.SUB"},
       {},
       "notes.txt",
       "notes.SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& file : c.files) WriteFile(dir.File(file), "");
    // Asserted, because without the folder the row would quietly test a plain missing name
    // instead.
    for (const auto& folder : c.folders) ASSERT_TRUE(testing::MakeFolder(dir.File(folder)));
    EXPECT_EQ(vobsub::FindSubPath(dir.File(c.idx)), dir.File(c.found));
  }
}

// The working directory belongs to the whole process, so both lookups run between the two chdir
// calls and their results are judged after the old directory is back.
TEST(FindSubPath, ARelativePathStaysRelative) {
  TempDir dir;
  WriteFile(dir.File("FILM.SUB"), "");
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string found = vobsub::FindSubPath("FILM.IDX");
  const std::string missing = vobsub::FindSubPath("Other.idx");
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(found, "FILM.SUB");
  EXPECT_EQ(missing, "Other.sub");
  // A folder that cannot be listed gives the usual name too: the base FILM is kept and the
  // extension comes out in lower case.
  EXPECT_EQ(vobsub::FindSubPath(dir.File("no folder/FILM.IDX")), dir.File("no folder/FILM.sub"));
}

}  // namespace
}  // namespace braidwell
