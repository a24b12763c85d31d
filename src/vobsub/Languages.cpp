#include "vobsub/Languages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "vobsub/Ascii.h"

namespace braidwell::vobsub {
namespace {

struct Language {
  // As merged indexes and check reports carry it; empty for a language they name
  // "Unknown", which a user may still choose.
  std::string_view name;
  // The two-letter code or codes first (the current one, then a withdrawn one), then the
  // three-letter code: the bibliographic form before the terminology form where the two
  // differ. Unused places stay empty.
  std::array<std::string_view, 3> codes;
  // English names a user may write besides `name` (ISO 639's, where `name` is another).
  std::array<std::string_view, 2> other_names = {};
  // ISO 639-1's code where `codes` starts with an older one: a user's choice of the
  // language writes it, yet it gives no name, so that indexes keep the names they had.
  std::string_view iso_code = {};

  // The code a user's choice of the language writes.
  [[nodiscard]] constexpr std::string_view ChosenCode() const {
    return iso_code.empty() ? codes[0] : iso_code;
  }
};

// The names are part of the output format and stay exactly as written here,
// including the odd ones ("AFAR AA", "FUROM", "PERSIAN (farsi)"); every code of a
// language gives the same name. Every language of ISO 639-1 is here.
constexpr Language kLanguages[] = {
    {"ABKHAZIAN", {"ab", "abk"}},
    {"AFAN (OROMO)", {"om", "orm"}, {"Oromo"}},
    {"AFAR AA", {"aa", "aar"}, {"Afar"}},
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
    {"BENGALI,BANGLA", {"bn", "ben"}, {"Bengali", "Bangla"}},
    {"BHUTANI", {"bz", "dzo"}, {"Dzongkha"}, "dz"},
    {"BIHARI", {"bh", "bih"}},
    {"BISLAMA", {"bi", "bis"}},
    {"BRETON", {"br", "bre"}},
    {"BULGARIAN", {"bg", "bul"}},
    {"BURMESE", {"my", "bur", "mya"}},
    {"BYELORUSSIAN", {"be", "bel"}, {"Belarusian"}},
    {"CAMBODIAN", {"km", "khm"}, {"Khmer", "Central Khmer"}},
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
    {"FIJI FJ", {"fj", "fij"}, {"Fijian", "Fiji"}},
    {"FINNISH", {"fi", "fin"}},
    {"FRENCH", {"fr", "fre", "fra"}},
    {"FRISIAN", {"fy", "fry"}, {"Western Frisian"}},
    {"FUROM", {"mk", "mac", "mkd"}, {"Macedonian"}},
    {"GALICIAN", {"gl", "glg"}},
    {"GEORGIAN", {"ka", "geo", "kat"}},
    {"GERMAN", {"de", "ger", "deu"}},
    {"GREEK", {"el", "gre", "ell"}},
    {"GREENLANDIC", {"kl", "kal"}, {"Kalaallisut"}},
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
    {"INUPIAK", {"ik", "ipk"}, {"Inupiaq"}},
    {"IRISH", {"ga", "gle"}},
    {"ITALIAN", {"it", "ita"}},
    {"JAPANESE", {"ja", "jpn"}},
    {"JAVANESE", {"jv", "jav"}},
    {"KANNADA", {"kn", "kan"}},
    {"KASHMIRI", {"ks", "kas"}},
    {"KAZAKH", {"kk", "kaz"}},
    {"KINYARWANDA", {"rw", "kin"}},
    {"KIRGHIZ", {"ky", "kir"}, {"Kyrgyz"}},
    {"KURUNDI", {"rn", "run"}, {"Rundi", "Kirundi"}},
    {"KOREAN", {"ko", "kor"}},
    {"KURDISH", {"ku", "kur"}},
    {"LAOTHIAN", {"lo", "lao"}, {"Lao"}},
    {"LATIN", {"la", "lat"}},
    {"LATVIAN,LETTISH", {"lv", "lav"}, {"Latvian", "Lettish"}},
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
    {"PASHTO,PUSHTO", {"ps", "pus"}, {"Pashto", "Pushto"}},
    {"PERSIAN (farsi)", {"fa", "per", "fas"}, {"Persian", "Farsi"}},
    {"POLISH", {"pl", "pol"}},
    {"PORTUGUESE", {"pt", "por"}},
    {"PUNJABI", {"pa", "pan"}, {"Panjabi"}},
    {"QUECHUA", {"qu", "que"}},
    {"RHAETO-ROMANCE", {"rm", "roh"}, {"Romansh"}},
    {"ROMANIAN", {"ro", "rum", "ron"}},
    {"RUSSIAN", {"ru", "rus"}},
    {"SAMOAN", {"sm", "smo"}},
    {"SANGHO", {"sg", "sag"}, {"Sango"}},
    {"SANSKRIT", {"sa", "san"}},
    {"SCOTS", {"gb"}},
    {"SERBIAN", {"sr", "srp"}},
    {"SERBO-CROATIAN", {"sh"}},
    {"SESOTHO", {"st", "sot"}, {"Southern Sotho", "Sotho"}},
    {"SETSWANA", {"tn", "tsn"}, {"Tswana"}},
    {"SHONA", {"sn", "sna"}},
    {"SINDHI", {"sd", "snd"}},
    {"SINGHALESE", {"si", "sin"}, {"Sinhala", "Sinhalese"}},
    {"SISWATI", {"ss", "ssw"}, {"Swati"}},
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
    {"THAI TH", {"th", "tha"}, {"Thai"}},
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
    {"YIDDISH", {"yi", "ji", "yid"}},
    {"YORUBA", {"yo", "yor"}},
    {"ZULU", {"zu", "zul"}},
    // Languages indexes name "Unknown": a user may still choose them.
    {"", {"ae", "ave"}, {"Avestan"}},
    {"", {"ak", "aka"}, {"Akan"}},
    {"", {"an", "arg"}, {"Aragonese"}},
    {"", {"av", "ava"}, {"Avaric"}},
    {"", {"bm", "bam"}, {"Bambara"}},
    {"", {"bs", "bos"}, {"Bosnian"}},
    {"", {"ce", "che"}, {"Chechen"}},
    {"", {"ch", "cha"}, {"Chamorro"}},
    {"", {"cr", "cre"}, {"Cree"}},
    {"", {"cu", "chu"}, {"Church Slavic", "Church Slavonic"}},
    {"", {"cv", "chv"}, {"Chuvash"}},
    {"", {"dv", "div"}, {"Divehi", "Maldivian"}},
    {"", {"ee", "ewe"}, {"Ewe"}},
    {"", {"ff", "ful"}, {"Fulah", "Fula"}},
    {"", {"gd", "gla"}, {"Scottish Gaelic", "Gaelic"}},
    {"", {"gv", "glv"}, {"Manx"}},
    {"", {"ho", "hmo"}, {"Hiri Motu"}},
    {"", {"ht", "hat"}, {"Haitian", "Haitian Creole"}},
    {"", {"hz", "her"}, {"Herero"}},
    {"", {"ig", "ibo"}, {"Igbo"}},
    {"", {"ii", "iii"}, {"Sichuan Yi", "Nuosu"}},
    {"", {"io", "ido"}, {"Ido"}},
    {"", {"iu", "iku"}, {"Inuktitut"}},
    {"", {"kg", "kon"}, {"Kongo"}},
    {"", {"ki", "kik"}, {"Kikuyu"}},
    {"", {"kj", "kua"}, {"Kuanyama", "Kwanyama"}},
    {"", {"kr", "kau"}, {"Kanuri"}},
    {"", {"kv", "kom"}, {"Komi"}},
    {"", {"kw", "cor"}, {"Cornish"}},
    {"", {"lb", "ltz"}, {"Luxembourgish"}},
    {"", {"lg", "lug"}, {"Ganda", "Luganda"}},
    {"", {"li", "lim"}, {"Limburgish", "Limburgan"}},
    {"", {"lu", "lub"}, {"Luba-Katanga"}},
    {"", {"mh", "mah"}, {"Marshallese"}},
    {"", {"nb", "nob"}, {"Norwegian Bokmal", "Bokmal"}},
    {"", {"nd", "nde"}, {"North Ndebele"}},
    {"", {"ng", "ndo"}, {"Ndonga"}},
    {"", {"nn", "nno"}, {"Norwegian Nynorsk"}},
    {"", {"nr", "nbl"}, {"South Ndebele"}},
    {"", {"nv", "nav"}, {"Navajo"}},
    {"", {"ny", "nya"}, {"Chichewa", "Nyanja"}},
    {"", {"oj", "oji"}, {"Ojibwa", "Ojibwe"}},
    {"", {"os", "oss"}, {"Ossetian", "Ossetic"}},
    {"", {"pi", "pli"}, {"Pali"}},
    {"", {"sc", "srd"}, {"Sardinian"}},
    {"", {"se", "sme"}, {"Northern Sami"}},
    {"", {"ty", "tah"}, {"Tahitian"}},
    {"", {"ug", "uig"}, {"Uighur", "Uyghur"}},
    {"", {"ve", "ven"}, {"Venda"}},
    {"", {"wa", "wln"}, {"Walloon"}},
    {"", {"za", "zha"}, {"Zhuang"}},
};

using Entry = std::pair<std::string_view, std::string_view>;  // a code and its name

// The codes are read by reference: GCC 12 refuses to copy an empty place of a constant
// table while evaluating a constant.
constexpr std::size_t CountCodes() {
  std::size_t count = 0;
  for (const Language& language : kLanguages) {
    if (language.name.empty()) continue;
    for (const std::string_view& code : language.codes) {
      if (!code.empty()) ++count;
    }
  }
  return count;
}

// Every code of a named language with its name, in code order for a binary search;
// built by the compiler.
constexpr auto kByCode = [] {
  std::array<Entry, CountCodes()> entries{};
  std::size_t next = 0;
  for (const Language& language : kLanguages) {
    if (language.name.empty()) continue;
    for (const std::string_view& code : language.codes) {
      if (!code.empty()) entries[next++] = {code, language.name};
    }
  }
  std::ranges::sort(entries, {}, &Entry::first);
  return entries;
}();

// Sorting has put equal codes side by side, so comparing neighbours finds every duplicate. Without
// this check a code listed under two languages would compile, and the lookup would give whichever
// name the sort happened to place first.
static_assert(std::ranges::adjacent_find(kByCode, {}, &Entry::first) == kByCode.end(),
              "a code is listed twice");

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ToLower, ToLower);
}

// A choice must give one code: no code or name may stand for two languages ("Lao" is
// both a name and a code of one).
constexpr bool ChoicesAreUnique() {
  struct Text {
    std::string_view text;
    std::size_t language = 0;
  };
  std::array<Text, std::size(kLanguages) * 7> texts{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    const Language& language = kLanguages[i];
    if (language.ChosenCode().size() != 2) return false;
    // Empty places are passed over before they are copied (GCC 12, as above).
    const auto add = [&](const std::string_view& text) {
      if (!text.empty()) texts[count++] = {text, i};
    };
    for (const std::string_view& code : language.codes) add(code);
    add(language.iso_code);
    add(language.name);
    for (const std::string_view& name : language.other_names) add(name);
  }
  // Sorted, equal texts sit together, and any two of them of different languages
  // make a neighbouring pair that differs.
  const auto used = std::span(texts).first(count);
  std::ranges::sort(
      used,
      [](std::string_view a, std::string_view b) {
        return std::ranges::lexicographical_compare(a, b, {}, ToLower, ToLower);
      },
      &Text::text);
  return std::ranges::adjacent_find(used, [](const Text& a, const Text& b) {
           return a.language != b.language && EqualIgnoringCase(a.text, b.text);
         }) == used.end();
}
}  // namespace

// Checked by a test rather than at compile time: the sort takes more steps
// than some compilers allow a constant expression.
bool LanguageChoicesAreUnique() { return ChoicesAreUnique(); }

std::string_view LanguageName(std::string_view code) {
  // Finds the first entry whose code is not less than the one asked for, which is not yet a match:
  // "EN" sorts before all the lowercase codes and lands on "aa", as does an empty code.
  const auto* entry = std::ranges::lower_bound(kByCode, code, {}, &Entry::first);
  // The end test must come first, because a text above the last code, such as "zz" after "zul",
  // leaves no entry to read.
  return entry != kByCode.end() && entry->first == code ? entry->second
                                                        : std::string_view("Unknown");
}

std::optional<std::string_view> TwoLetterCode(std::string_view written) {
  std::string text(written);
  std::ranges::transform(text, text.begin(), ToLower);
  if ((text.size() == 2 || text.size() == 3) && std::ranges::all_of(text, IsLetter)) {
    for (const Language& language : kLanguages) {
      if (std::ranges::find(language.codes, text) != language.codes.end() ||
          text == language.iso_code) {
        return language.ChosenCode();
      }
    }
  }
  // Two letters are a code or nothing: no name is that short.
  if (text.size() < 3) return std::nullopt;
  for (const Language& language : kLanguages) {
    if ((!language.name.empty() && EqualIgnoringCase(text, language.name)) ||
        std::ranges::any_of(language.other_names, [&](std::string_view name) {
          return !name.empty() && EqualIgnoringCase(text, name);
        })) {
      return language.ChosenCode();
    }
  }
  return std::nullopt;
}

std::optional<std::string> EnglishName(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (language.ChosenCode() != code) continue;
    // Where the indexes' spelling is not the common English one, the first
    // other name is ("AFAN (OROMO)": "Oromo"); otherwise it is, in title case.
    if (!language.other_names[0].empty()) return std::string(language.other_names[0]);
    std::string name(language.name);
    bool word_start = true;
    for (char& c : name) {
      if (IsLetter(c)) {
        c = word_start ? c : ToLower(c);
        word_start = false;
      } else {
        word_start = true;
      }
    }
    return name;
  }
  return std::nullopt;
}

}  // namespace braidwell::vobsub
