// The streams' language codes read alone: the same as the whole index read
// gives, whatever the index's line ends, and a missing file's error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/IoError.h"
#include "support/Fixtures.h"
#include "vobsub/PairIndex.h"

namespace braidwell::vobsub {
namespace {

using testing::TempDir;

// Each text is checked twice: against codes written out by hand, and against the languages
// ReadPairIndex finds in the same file, so that the two ways of reading cannot drift apart.
TEST(StreamLanguages, AreTheWholeReadsCodes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> languages;
  };
  // An id without a code gives an empty string and keeps its place, so entry n stays the nth
  // stream: de, empty, yue. In the Ctrl-Z case the escape \x1a stops at the i of id, which is no
  // hex digit; a letter from a to f there would be taken into it.
  const Case cases[] = {
      {"three streams, LF",
       "size: 720x576\nid: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000000\n"
       "id: it, index: 1\nid: xx, index: 2\n",
       {"en", "it", "xx"}},
      {"CR LF, blanks, an empty code and letters beyond a code",
       "# made by hand\r\nid:  de , index: 0\r\nalt: German\r\nid: , index: 1\r\n"
       "id: yue, index: 2\r\n",
       {"de", "", "yue"}},
      {"a Ctrl-Z ends the file", "id: en, index: 0\n\x1aid: it, index: 1\n", {"en"}},
      {"every line ending in CR alone: read line by line",
       "size: 720x576\rid: en, index: 0\r",
       {"en"}},
      {"a header and no stream", "size: 720x576\npalette: 000000\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("A.idx");
    testing::WriteFile(path, c.text);
    const std::vector<std::string> languages = ReadStreamLanguages(path);
    EXPECT_EQ(languages, c.languages);
    std::vector<std::string> whole;
    for (const StreamReport& stream : ReadPairIndex(path).streams) whole.push_back(stream.language);
    EXPECT_EQ(languages, whole);
  }
}

// The result is cast to void because the exception alone is of interest here.
TEST(StreamLanguages, AMissingIndexThrows) {
  TempDir dir;
  EXPECT_THROW(static_cast<void>(ReadStreamLanguages(dir.File("missing.idx"))), IoError);
}

}  // namespace
}  // namespace braidwell::vobsub
