// Language names by two- and three-letter code: both three-letter forms where a
// language has two, and every near miss giving "Unknown"; the codes a user's
// choice of a language gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "vobsub/Languages.h"

namespace braidwell::vobsub {
namespace {

// Checks three lookups that treat the same language differently. LanguageName takes a two- or
// three-letter code exactly as spelled and falls back to "Unknown"; TwoLetterCode takes what a
// user writes, in any letter case, and gives a two-letter code or nothing; EnglishName turns such
// a code into a readable name or nothing. The results are not interchangeable: for "dz"
// LanguageName says "Unknown" while EnglishName says "Dzongkha". In the tables, a nullptr on the
// expected side stands for an empty optional.
TEST(LanguageName, TwoAndThreeLetterCodes) {
  struct Case {
    const char* code;
    const char* name;
  };
  // The whole code has to match, letter case included. "engl" and "eng " rule out comparing only
  // the first three letters, and "ENG" and "Deu" rule out folding the case first.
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

TEST(TwoLetterCode, WhatAUserWrites) {
  struct Case {
    const char* written;
    const char* code;  // nullptr: no language
  };
  // Nothing is trimmed or completed: "de " and " German" fail because of one space, and "Germa"
  // fails as a mere prefix. "d3" and "e\xe9" have the right length of two bytes, so it takes more
  // than a length check to refuse them. "xx" shows that two plain letters are not enough either;
  // the code must be a known one.
  const Case cases[] = {
      // Two letters give themselves, lowercased.
      {"de", "de"},
      {"DE", "de"},
      {"gb", "gb"},  // the old table's own codes stay as they are
      {"sh", "sh"},
      // Withdrawn codes give their successors.
      {"iw", "he"},
      {"IN", "id"},
      {"ji", "yi"},
      {"bz", "dz"},
      {"dz", "dz"},
      // Three letters: both forms of ISO 639-2.
      {"ger", "de"},
      {"deu", "de"},
      {"FRA", "fr"},
      {"fre", "fr"},
      {"dzo", "dz"},
      // English names, any letter case, including the old table's own.
      {"German", "de"},
      {"gERMAN", "de"},
      {"Macedonian", "mk"},
      {"furom", "mk"},
      {"Persian", "fa"},
      {"Farsi", "fa"},
      {"Lao", "lo"},
      {"Norwegian Bokmal", "nb"},
      {"Scottish Gaelic", "gd"},
      {"Dzongkha", "dz"},
      // Nothing else.
      {"xx", nullptr},
      {"yue", nullptr},
      {"Klingon", nullptr},
      {"", nullptr},
      {"e", nullptr},
      {"d3", nullptr},
      {"de ", nullptr},
      {" German", nullptr},
      {"Germa", nullptr},
      {"e\xe9", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::optional<std::string_view> code = TwoLetterCode(c.written);
    if (c.code == nullptr) {
      // The message after << is evaluated only when the check fails, which is when the optional
      // holds a value, so *code never reads an empty one.
      EXPECT_FALSE(code) << *code;
    } else {
      // Comparing two optionals makes a missing code an ordinary test failure, where dereferencing
      // the result would be undefined. The string_view type makes it a comparison of text and not
      // of pointers.
      EXPECT_EQ(code, std::optional<std::string_view>(c.code));
    }
  }
}

// Every language of ISO 639-1: its code and both forms of its ISO 639-2 code.
// Every code and name the table knows answers with one language.
TEST(TwoLetterCode, NoCodeOrNameStandsForTwoLanguages) { EXPECT_TRUE(LanguageChoicesAreUnique()); }

TEST(TwoLetterCode, CoversIso639Part1) {
  struct Case {
    const char* code;
    const char* bibliographic;
    const char* terminology;
  };
  // A language with a single three-letter code has it in both columns, as "aa" with "aar". Where
  // the two differ, as "cs" with "cze" and "ces", both must lead to the same two-letter code. "sh"
  // has no row here although TwoLetterCode accepts it, so this table is not the full list of
  // accepted codes.
  const Case cases[] = {
      {"aa", "aar", "aar"}, {"ab", "abk", "abk"}, {"ae", "ave", "ave"}, {"af", "afr", "afr"},
      {"ak", "aka", "aka"}, {"am", "amh", "amh"}, {"an", "arg", "arg"}, {"ar", "ara", "ara"},
      {"as", "asm", "asm"}, {"av", "ava", "ava"}, {"ay", "aym", "aym"}, {"az", "aze", "aze"},
      {"ba", "bak", "bak"}, {"be", "bel", "bel"}, {"bg", "bul", "bul"}, {"bh", "bih", "bih"},
      {"bi", "bis", "bis"}, {"bm", "bam", "bam"}, {"bn", "ben", "ben"}, {"bo", "tib", "bod"},
      {"br", "bre", "bre"}, {"bs", "bos", "bos"}, {"ca", "cat", "cat"}, {"ce", "che", "che"},
      {"ch", "cha", "cha"}, {"co", "cos", "cos"}, {"cr", "cre", "cre"}, {"cs", "cze", "ces"},
      {"cu", "chu", "chu"}, {"cv", "chv", "chv"}, {"cy", "wel", "cym"}, {"da", "dan", "dan"},
      {"de", "ger", "deu"}, {"dv", "div", "div"}, {"dz", "dzo", "dzo"}, {"ee", "ewe", "ewe"},
      {"el", "gre", "ell"}, {"en", "eng", "eng"}, {"eo", "epo", "epo"}, {"es", "spa", "spa"},
      {"et", "est", "est"}, {"eu", "baq", "eus"}, {"fa", "per", "fas"}, {"ff", "ful", "ful"},
      {"fi", "fin", "fin"}, {"fj", "fij", "fij"}, {"fo", "fao", "fao"}, {"fr", "fre", "fra"},
      {"fy", "fry", "fry"}, {"ga", "gle", "gle"}, {"gd", "gla", "gla"}, {"gl", "glg", "glg"},
      {"gn", "grn", "grn"}, {"gu", "guj", "guj"}, {"gv", "glv", "glv"}, {"ha", "hau", "hau"},
      {"he", "heb", "heb"}, {"hi", "hin", "hin"}, {"ho", "hmo", "hmo"}, {"hr", "hrv", "hrv"},
      {"ht", "hat", "hat"}, {"hu", "hun", "hun"}, {"hy", "arm", "hye"}, {"hz", "her", "her"},
      {"ia", "ina", "ina"}, {"id", "ind", "ind"}, {"ie", "ile", "ile"}, {"ig", "ibo", "ibo"},
      {"ii", "iii", "iii"}, {"ik", "ipk", "ipk"}, {"io", "ido", "ido"}, {"is", "ice", "isl"},
      {"it", "ita", "ita"}, {"iu", "iku", "iku"}, {"ja", "jpn", "jpn"}, {"jv", "jav", "jav"},
      {"ka", "geo", "kat"}, {"kg", "kon", "kon"}, {"ki", "kik", "kik"}, {"kj", "kua", "kua"},
      {"kk", "kaz", "kaz"}, {"kl", "kal", "kal"}, {"km", "khm", "khm"}, {"kn", "kan", "kan"},
      {"ko", "kor", "kor"}, {"kr", "kau", "kau"}, {"ks", "kas", "kas"}, {"ku", "kur", "kur"},
      {"kv", "kom", "kom"}, {"kw", "cor", "cor"}, {"ky", "kir", "kir"}, {"la", "lat", "lat"},
      {"lb", "ltz", "ltz"}, {"lg", "lug", "lug"}, {"li", "lim", "lim"}, {"ln", "lin", "lin"},
      {"lo", "lao", "lao"}, {"lt", "lit", "lit"}, {"lu", "lub", "lub"}, {"lv", "lav", "lav"},
      {"mg", "mlg", "mlg"}, {"mh", "mah", "mah"}, {"mi", "mao", "mri"}, {"mk", "mac", "mkd"},
      {"ml", "mal", "mal"}, {"mn", "mon", "mon"}, {"mr", "mar", "mar"}, {"ms", "may", "msa"},
      {"mt", "mlt", "mlt"}, {"my", "bur", "mya"}, {"na", "nau", "nau"}, {"nb", "nob", "nob"},
      {"nd", "nde", "nde"}, {"ne", "nep", "nep"}, {"ng", "ndo", "ndo"}, {"nl", "dut", "nld"},
      {"nn", "nno", "nno"}, {"no", "nor", "nor"}, {"nr", "nbl", "nbl"}, {"nv", "nav", "nav"},
      {"ny", "nya", "nya"}, {"oc", "oci", "oci"}, {"oj", "oji", "oji"}, {"om", "orm", "orm"},
      {"or", "ori", "ori"}, {"os", "oss", "oss"}, {"pa", "pan", "pan"}, {"pi", "pli", "pli"},
      {"pl", "pol", "pol"}, {"ps", "pus", "pus"}, {"pt", "por", "por"}, {"qu", "que", "que"},
      {"rm", "roh", "roh"}, {"rn", "run", "run"}, {"ro", "rum", "ron"}, {"ru", "rus", "rus"},
      {"rw", "kin", "kin"}, {"sa", "san", "san"}, {"sc", "srd", "srd"}, {"sd", "snd", "snd"},
      {"se", "sme", "sme"}, {"sg", "sag", "sag"}, {"si", "sin", "sin"}, {"sk", "slo", "slk"},
      {"sl", "slv", "slv"}, {"sm", "smo", "smo"}, {"sn", "sna", "sna"}, {"so", "som", "som"},
      {"sq", "alb", "sqi"}, {"sr", "srp", "srp"}, {"ss", "ssw", "ssw"}, {"st", "sot", "sot"},
      {"su", "sun", "sun"}, {"sv", "swe", "swe"}, {"sw", "swa", "swa"}, {"ta", "tam", "tam"},
      {"te", "tel", "tel"}, {"tg", "tgk", "tgk"}, {"th", "tha", "tha"}, {"ti", "tir", "tir"},
      {"tk", "tuk", "tuk"}, {"tl", "tgl", "tgl"}, {"tn", "tsn", "tsn"}, {"to", "ton", "ton"},
      {"tr", "tur", "tur"}, {"ts", "tso", "tso"}, {"tt", "tat", "tat"}, {"tw", "twi", "twi"},
      {"ty", "tah", "tah"}, {"ug", "uig", "uig"}, {"uk", "ukr", "ukr"}, {"ur", "urd", "urd"},
      {"uz", "uzb", "uzb"}, {"ve", "ven", "ven"}, {"vi", "vie", "vie"}, {"vo", "vol", "vol"},
      {"wa", "wln", "wln"}, {"wo", "wol", "wol"}, {"xh", "xho", "xho"}, {"yi", "yid", "yid"},
      {"yo", "yor", "yor"}, {"za", "zha", "zha"}, {"zh", "chi", "zho"}, {"zu", "zul", "zul"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The two-letter code is tried as well, so it must give itself. The trace names only that
    // code, which is why the message adds the spelling that failed.
    for (const char* written : {c.code, c.bibliographic, c.terminology}) {
      EXPECT_EQ(TwoLetterCode(written), std::optional<std::string_view>(c.code)) << written;
    }
  }
}

// Languages the old table lacks get a code to write, yet keep the name they had.
TEST(TwoLetterCode, NewLanguagesKeepTheirNameUnknown) {
  // Adding a language for TwoLetterCode must not change what LanguageName answers. The list has
  // two- and three-letter forms because either could start to give a name by accident.
  for (const char* code : {"gd", "gla", "lb", "ltz", "dz", "bs"}) {
    SCOPED_TRACE(code);
    // Only the presence of a code is checked here; the ISO table above checks which one it is.
    EXPECT_TRUE(TwoLetterCode(code));
    EXPECT_EQ(LanguageName(code), "Unknown");
  }
  // A withdrawn code keeps its name here, while TwoLetterCode turns the same "ji" into "yi".
  EXPECT_EQ(LanguageName("ji"), "YIDDISH");
  // "dzo" has a name although "dz" is "Unknown" in the loop above. LanguageName therefore can't
  // shorten a code with TwoLetterCode first, as both spellings would then get the same answer.
  EXPECT_EQ(LanguageName("dzo"), "BHUTANI");
}

TEST(EnglishName, CommonEnglishNamesOfTheCodesAUserChooses) {
  struct Case {
    const char* code;
    const char* name;  // nullptr: no language
  };
  // EnglishName expects a code that has already been through TwoLetterCode. "bz" gives nothing by
  // itself, but TwoLetterCode makes it "dz", which gives "Dzongkha"; in the same way "deu" and
  // "DE" have to become "de" first. "sh" shows that the letter after a hyphen is a capital too.
  const Case cases[] = {
      // Title case of the indexes' own names.
      {"de", "German"},
      {"en", "English"},
      {"sh", "Serbo-Croatian"},
      // The common name where the indexes spell it otherwise.
      {"km", "Khmer"},
      {"mk", "Macedonian"},
      {"fa", "Persian"},
      {"th", "Thai"},
      // Languages the indexes name "Unknown", and a code only its successor gives.
      {"nb", "Norwegian Bokmal"},
      {"dz", "Dzongkha"},
      // Not two-letter codes TwoLetterCode gives.
      {"bz", nullptr},
      {"deu", nullptr},
      {"DE", nullptr},
      {"xx", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<std::string> name = EnglishName(c.code);
    if (c.name == nullptr) {
      // As with TwoLetterCode, *name is evaluated only if a name came back against expectation.
      EXPECT_FALSE(name) << *name;
    } else {
      EXPECT_EQ(name, std::optional<std::string>(c.name));
    }
  }
}

}  // namespace
}  // namespace braidwell::vobsub
