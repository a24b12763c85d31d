// Language names by two- and three-letter code: both three-letter forms where a
// language has two, and every near miss giving "Unknown".
#include <gtest/gtest.h>

#include "vobsub/Languages.h"

namespace braidwell::vobsub {
namespace {

TEST(LanguageName, TwoAndThreeLetterCodes) {
  struct Case {
    const char* code;
    const char* name;
  };
  const Case cases[] = {
      {"de", "GERMAN"},           {"ger", "GERMAN"},  {"deu", "GERMAN"},  {"mac", "FUROM"},
      {"fas", "PERSIAN (farsi)"}, {"heb", "HEBREW"},  {"en", "ENGLISH"},  {"eng", "ENGLISH"},
      {"yue", "Unknown"},         {"ENG", "Unknown"}, {"Deu", "Unknown"}, {"engl", "Unknown"},
      {"eng ", "Unknown"},        {"", "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LanguageName(c.code), c.name);
  }
}

}  // namespace
}  // namespace braidwell::vobsub
