// Pairs named as media servers read them: what a name says, the labels and
// stream names made of it, the edits it asks for, and how pairs group and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edits/EditOptions.h"
#include "mux/MediaNames.h"
#include "support/ExpectThrow.h"

namespace braidwell::media {
namespace {

TEST(ReadMediaName, BaseLanguageAndFlags) {
  struct Case {
    const char* path;
    const char* base;      // nullptr: not a media name
    const char* language;  // the two-letter code
    const char* label;     // PairLabel
    const char* stream;    // StreamName
  };
  const Case cases[] = {
      // Codes of two and three letters and English names, any letter case.
      {"Show.S01E01.en.idx", "Show.S01E01", "en", "en", "English"},
      {"Show.S01E01.ita.IDX", "Show.S01E01", "it", "it", "Italian"},
      {"dir/Film.German.idx", "dir/Film", "de", "de", "German"},
      {"Film.eng.forced.idx", "Film", "en", "en(forced)", "English (forced)"},
      // Flags in the order written, each once; default names no stream.
      {"Film.en.SDH.default.idx", "Film", "en", "en(sdh,default)", "English (SDH)"},
      {"Film.de.forced.cc.forced.idx", "Film", "de", "de(forced,cc)", "German (forced, CC)"},
      // "hi" is a flag after a language, and Hindi with none before it.
      {"Film.en.hi.idx", "Film", "en", "en(hi)", "English (HI)"},
      {"Film.2019.hi.idx", "Film.2019", "hi", "hi", "Hindi"},
      {"Film.hi.forced.idx", "Film", "hi", "hi(forced)", "Hindi (forced)"},
      // Blanks and letters beyond ASCII in the base stay as they are.
      {"Léon the Professional.fr.idx", "Léon the Professional", "fr", "fr", "French"},
      // The base is every segment before the language, dots and all.
      {"The.It.Crowd.S01E01.nl.idx", "The.It.Crowd.S01E01", "nl", "nl", "Dutch"},
      // Not of the form.
      {"Show.S01E01.idx", nullptr, "", "", ""},
      {"Show.S01E01.xx.idx", nullptr, "", "", ""},
      {"en.idx", nullptr, "", "", ""},
      {".en.idx", nullptr, "", "", ""},
      {"Film.forced.idx", nullptr, "", "", ""},
      {"Film.en.sub", nullptr, "", "", ""},
      {"Film.en.Muxed.idx", nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto name = ReadMediaName(c.path);
    if (c.base == nullptr) {
      EXPECT_FALSE(name) << name->base;
      continue;
    }
    ASSERT_TRUE(name);
    EXPECT_EQ(name->base, c.base);
    EXPECT_EQ(name->language, c.language);
    EXPECT_EQ(PairLabel(*name), c.label);
    EXPECT_EQ(StreamName(*name), c.stream);
  }
}

TEST(PairEdits, LanguageOnlyWhereTheIdLineHasNone) {
  const MediaName german = *ReadMediaName("Film.deu.forced.default.idx");
  // Streams 0 and 3 keep their own codes; the others have none worth keeping.
  const std::vector<std::string> own = {"en", "xx", "--", "it", "und", "", "eng"};
  const edits::InputEdits edits = PairEdits(german, own);
  std::vector<int> changed;
  for (const edits::LanguageEdit& edit : edits.languages) {
    EXPECT_EQ(edit.code, "de");
    changed.push_back(edit.stream.value_or(-1));
  }
  EXPECT_EQ(changed, (std::vector<int>{1, 2, 4, 5, 6}));
  ASSERT_EQ(edits.names.size(), 1u);
  EXPECT_FALSE(edits.names[0].stream);
  EXPECT_EQ(edits.names[0].name, "German (forced)");
  EXPECT_EQ(edits.default_stream, 0);
  EXPECT_FALSE(PairEdits(*ReadMediaName("Film.de.idx"), own).default_stream);
}

TEST(ReadLanguageOrder, CodesAndNames) {
  EXPECT_EQ(ReadLanguageOrder("it,eng,German"), (std::vector<std::string>{"it", "en", "de"}));
  EXPECT_THROW_MSG(static_cast<void>(ReadLanguageOrder("it,xx")), edits::EditOptionError,
                   "--order: xx names no language");
  EXPECT_THROW_MSG(static_cast<void>(ReadLanguageOrder("it,,de")), edits::EditOptionError,
                   "--order: an empty language in it,,de");
}

TEST(GroupMediaPairs, GroupsByBaseInStreamOrder) {
  const std::vector<std::string> paths = {
      "s/Show.E01.it.idx",       "s/Show.E01.de.forced.idx",
      "s/Show.E01.English.idx",  "s/Show.E01.de.idx",
      "s/Show.E02.en.idx",       "s/Show.E02.fr.forced.idx",
      "s/other/Show.E01.en.idx", "s/notes.txt",
      "s/Show.E01.idx",          "s/Film.de.en.idx",
      "s/Film.de.it.idx",        "s/Film.de.idx",
  };
  struct Case {
    const char* name;
    std::vector<std::string> order;
    // Each group as its base, then its pairs' labels.
    std::vector<std::vector<std::string>> groups;
  };
  const Case cases[] = {
      {"full pairs by their written language, forced ones after",
       {},
       {{"s/Film.de", "en", "it"},
        {"s/Show.E01", "de", "en", "it", "de(forced)"},
        {"s/Show.E02", "en", "fr(forced)"},
        {"s/other/Show.E01", "en"}}},
      {"the order's languages first, each full before forced",
       {"de", "fr"},
       {{"s/Film.de", "en", "it"},
        {"s/Show.E01", "de", "de(forced)", "en", "it"},
        {"s/Show.E02", "fr(forced)", "en"},
        {"s/other/Show.E01", "en"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> found;
    for (const MediaGroup& group : GroupMediaPairs(paths, c.order)) {
      found.push_back({group.base});
      for (const MediaPair& pair : group.pairs) found.back().push_back(PairLabel(pair.name));
    }
    // s/Film.de.idx is the Film.de group's output, not a German pair of Film.
    EXPECT_EQ(found, c.groups);
  }
}

TEST(GroupAsGiven, OneBaseInTheGivenOrder) {
  const auto group = GroupAsGiven(std::vector<std::string>{"d/F.it.idx", "d/F.en.forced.idx"});
  ASSERT_TRUE(group);
  EXPECT_EQ(group->OutputIdx(), "d/F.idx");
  EXPECT_EQ(group->OutputSub(), "d/F.sub");
  EXPECT_EQ(group->Title(), "F");
  ASSERT_EQ(group->pairs.size(), 2u);
  EXPECT_EQ(group->pairs[1].idx_path, "d/F.en.forced.idx");
  EXPECT_FALSE(GroupAsGiven(std::vector<std::string>{"d/F.it.idx", "d/G.en.idx"}));
  EXPECT_FALSE(GroupAsGiven(std::vector<std::string>{"d/F.it.idx", "d/F.idx"}));
  EXPECT_FALSE(GroupAsGiven(std::vector<std::string>{}));
}

}  // namespace
}  // namespace braidwell::media
