/*
 * Looks up the English name of a language code by binary search in a table that is finished before
 * the program starts. The languages are written down once, grouped by name with up to three codes
 * each; at compile time that list is counted, flattened into one entry per code and sorted by
 * code. A static assertion then proves the codes distinct, and the public lookup searches the
 * flattened table. Nothing is built or changed at run time, so lookups share no mutable state and
 * need no set-up call.
 */
#include "vobsub/Languages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace braidwell::vobsub {
namespace {

struct Language {
  // Points at a string literal, so a name handed out by the lookup stays valid for the whole run
  // of the program.
  std::string_view name;
  // The two-letter code or codes first, then the three-letter code: the bibliographic form
  // before the terminology form where the two differ. Unused places stay empty.
  std::array<std::string_view, 3> codes;
};

// The names are part of the output format and stay exactly as written here,
// including the odd ones ("AFAR AA", "FUROM", "PERSIAN (farsi)"); every code of a
// language gives the same name.
constexpr Language kLanguages[] = {
    {"ABKHAZIAN", {"ab", "abk"}},
    {"AFAN (OROMO)", {"om", "orm"}},
    {"AFAR AA", {"aa", "aar"}},
    {"AFRIKAANS", {"af", "afr"}},
    {"ALBANIAN", {"sq", "alb", "sqi"}},
    {"AMHARIC", {"am", "amh"}},
    {"ARABIC", {"ar", "ara"}},
    {"ARMENIAN", {"hy", "arm", "hye"}},
    {"ASSAMESE", {"as", "asm"}},
    {"AYMARA", {"ay", "aym"}},
    {"AZERBAIJANI", {"az", "aze"}},
    {"BASHKIR", {"ba", "bak"}},
    {"BASQUE", {"eu", "baq", "eus"}},
    {"BENGALI,BANGLA", {"bn", "ben"}},
    {"BHUTANI", {"bz", "dzo"}},
    {"BIHARI", {"bh", "bih"}},
    {"BISLAMA", {"bi", "bis"}},
    {"BRETON", {"br", "bre"}},
    {"BULGARIAN", {"bg", "bul"}},
    {"BURMESE", {"my", "bur", "mya"}},
    {"BYELORUSSIAN", {"be", "bel"}},
    {"CAMBODIAN", {"km", "khm"}},
    {"CATALAN", {"ca", "cat"}},
    {"CHINESE", {"zh", "chi", "zho"}},
    {"CORSICAN", {"co", "cos"}},
    {"CROATIAN", {"hr", "hrv"}},
    {"CZECH", {"cs", "cze", "ces"}},
    {"DANISH", {"da", "dan"}},
    {"DUTCH", {"nl", "dut", "nld"}},
    {"ENGLISH", {"en", "eng"}},
    {"ESPERANTO", {"eo", "epo"}},
    {"ESTONIAN", {"et", "est"}},
    {"FAROESE", {"fo", "fao"}},
    {"FIJI FJ", {"fj", "fij"}},
    {"FINNISH", {"fi", "fin"}},
    {"FRENCH", {"fr", "fre", "fra"}},
    {"FRISIAN", {"fy", "fry"}},
    {"FUROM", {"mk", "mac", "mkd"}},
    {"GALICIAN", {"gl", "glg"}},
    {"GEORGIAN", {"ka", "geo", "kat"}},
    {"GERMAN", {"de", "ger", "deu"}},
    {"GREEK", {"el", "gre", "ell"}},
    {"GREENLANDIC", {"kl", "kal"}},
    {"GUARANI", {"gn", "grn"}},
    {"GUJARATI", {"gu", "guj"}},
    {"HAUSA", {"ha", "hau"}},
    {"HEBREW", {"he", "iw", "heb"}},
    {"HINDI", {"hi", "hin"}},
    {"HUNGARIAN", {"hu", "hun"}},
    {"ICELANDIC", {"is", "ice", "isl"}},
    {"INDONESIAN", {"id", "in", "ind"}},
    {"INTERLINGUA", {"ia", "ina"}},
    {"INTERLINGUE", {"ie", "ile"}},
    {"INUPIAK", {"ik", "ipk"}},
    {"IRISH", {"ga", "gle"}},
    {"ITALIAN", {"it", "ita"}},
    {"JAPANESE", {"ja", "jpn"}},
    {"JAVANESE", {"jv", "jav"}},
    {"KANNADA", {"kn", "kan"}},
    {"KASHMIRI", {"ks", "kas"}},
    {"KAZAKH", {"kk", "kaz"}},
    {"KINYARWANDA", {"rw", "kin"}},
    {"KIRGHIZ", {"ky", "kir"}},
    {"KURUNDI", {"rn", "run"}},
    {"KOREAN", {"ko", "kor"}},
    {"KURDISH", {"ku", "kur"}},
    {"LAOTHIAN", {"lo", "lao"}},
    {"LATIN", {"la", "lat"}},
    {"LATVIAN,LETTISH", {"lv", "lav"}},
    {"LINGALA", {"ln", "lin"}},
    {"LITHUANIAN", {"lt", "lit"}},
    {"MALAGASY", {"mg", "mlg"}},
    {"MALAY", {"ms", "may", "msa"}},
    {"MALAYALAM", {"ml", "mal"}},
    {"MALTESE", {"mt", "mlt"}},
    {"MAORI", {"mi", "mao", "mri"}},
    {"MARATHI", {"mr", "mar"}},
    {"MOLDAVIAN", {"mo", "mol"}},
    {"MONGOLIAN", {"mn", "mon"}},
    {"NAURU", {"na", "nau"}},
    {"NEPALI", {"ne", "nep"}},
    {"NORWEGIAN", {"no", "nor"}},
    {"OCCITAN", {"oc", "oci"}},
    {"ORIYA", {"or", "ori"}},
    {"PASHTO,PUSHTO", {"ps", "pus"}},
    {"PERSIAN (farsi)", {"fa", "per", "fas"}},
    {"POLISH", {"pl", "pol"}},
    {"PORTUGUESE", {"pt", "por"}},
    {"PUNJABI", {"pa", "pan"}},
    {"QUECHUA", {"qu", "que"}},
    {"RHAETO-ROMANCE", {"rm", "roh"}},
    {"ROMANIAN", {"ro", "rum", "ron"}},
    {"RUSSIAN", {"ru", "rus"}},
    {"SAMOAN", {"sm", "smo"}},
    {"SANGHO", {"sg", "sag"}},
    {"SANSKRIT", {"sa", "san"}},
    {"SCOTS", {"gb"}},
    {"SERBIAN", {"sr", "srp"}},
    {"SERBO-CROATIAN", {"sh"}},
    {"SESOTHO", {"st", "sot"}},
    {"SETSWANA", {"tn", "tsn"}},
    {"SHONA", {"sn", "sna"}},
    {"SINDHI", {"sd", "snd"}},
    {"SINGHALESE", {"si", "sin"}},
    {"SISWATI", {"ss", "ssw"}},
    {"SLOVAK", {"sk", "slo", "slk"}},
    {"SLOVENIAN", {"sl", "slv"}},
    {"SOMALI", {"so", "som"}},
    {"SPANISH", {"es", "spa"}},
    {"SUNDANESE", {"su", "sun"}},
    {"SWAHILI", {"sw", "swa"}},
    {"SWEDISH", {"sv", "swe"}},
    {"TAGALOG", {"tl", "tgl"}},
    {"TAJIK", {"tg", "tgk"}},
    {"TAMIL", {"ta", "tam"}},
    {"TATAR", {"tt", "tat"}},
    {"TELUGU", {"te", "tel"}},
    {"THAI TH", {"th", "tha"}},
    {"TIBETAN", {"bo", "tib", "bod"}},
    {"TIGRINYA", {"ti", "tir"}},
    {"TONGA", {"to", "ton"}},
    {"TSONGA", {"ts", "tso"}},
    {"TURKISH", {"tr", "tur"}},
    {"TURKMEN", {"tk", "tuk"}},
    {"TWI", {"tw", "twi"}},
    {"UKRAINIAN", {"uk", "ukr"}},
    {"URDU", {"ur", "urd"}},
    {"UZBEK", {"uz", "uzb"}},
    {"VIETNAMESE", {"vi", "vie"}},
    {"VOLAPUK", {"vo", "vol"}},
    {"WELSH", {"cy", "wel", "cym"}},
    {"WOLOF", {"wo", "wol"}},
    {"XHOSA", {"xh", "xho"}},
    {"YIDDISH", {"yi", "yid"}},
    {"YORUBA", {"yo", "yor"}},
    {"ZULU", {"zu", "zul"}},
};

using Entry = std::pair<std::string_view, std::string_view>;  // a code and its name

// The codes are read by reference: GCC 12 refuses to copy an empty place of a constant
// table while evaluating a constant.
constexpr std::size_t CountCodes() {
  // The total sizes the flattened table exactly: ENGLISH adds 2, GERMAN 3 and SCOTS 1. A language
  // added to the list is counted without any further edit.
  std::size_t count = 0;
  for (const Language& language : kLanguages) {
    for (const std::string_view& code : language.codes) {
      // Codes left out of an initializer are value-initialized to empty views, which is how an
      // unused place is recognised.
      if (!code.empty()) ++count;
    }
  }
  return count;
}

// Every code with its name, in code order for a binary search; built by the compiler.
constexpr auto kByCode = [] {
  // There must be no spare entries: an unfilled one would have an empty code and sort to the
  // front, and two of them would trip the duplicate check below.
  std::array<Entry, CountCodes()> entries{};
  std::size_t next = 0;
  for (const Language& language : kLanguages) {
    for (const std::string_view& code : language.codes) {
      // This has to be the same test as in CountCodes(), so that next ends exactly at the array's
      // size. Counting fewer codes than are stored here would write past the array, which constant
      // evaluation rejects as a compile error.
      if (!code.empty()) entries[next++] = {code, language.name};
    }
  }
  // Orders by code alone, byte by byte, with a prefix before the longer text, so "en" comes before
  // "eng". The lookup must search with this same order and projection, or it would miss entries.
  std::ranges::sort(entries, {}, &Entry::first);
  return entries;
}();

// Sorting has put equal codes side by side, so comparing neighbours finds every duplicate. Without
// this check a code listed under two languages would compile, and the lookup would give whichever
// name the sort happened to place first.
static_assert(std::ranges::adjacent_find(kByCode, {}, &Entry::first) == kByCode.end(),
              "a code is listed twice");

}  // namespace

std::string_view LanguageName(std::string_view code) {
  // Finds the first entry whose code is not less than the one asked for, which is not yet a match:
  // "EN" sorts before all the lowercase codes and lands on "aa", as does an empty code.
  const auto* entry = std::ranges::lower_bound(kByCode, code, {}, &Entry::first);
  // The end test must come first, because a text above the last code, such as "zz" after "zul",
  // leaves no entry to read.
  return entry != kByCode.end() && entry->first == code ? entry->second
                                                        : std::string_view("Unknown");
}

}  // namespace braidwell::vobsub
