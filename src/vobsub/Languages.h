// English names of two-letter and three-letter (ISO 639-2, both the bibliographic and the
// terminology forms) language codes, as merged indexes and check reports carry them, and
// the code of the language a user names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braidwell::vobsub {

// The name of a language code, compared byte for byte (no trimming, no case
// folding): "en" and "eng" give "ENGLISH", "ger" and "deu" both give "GERMAN", "EN" and
// every text not in the table give "Unknown".
[[nodiscard]] std::string_view LanguageName(std::string_view code);

// The two-letter code an index's id line is to carry for what a user wrote,
// letter case aside: a two-letter code gives itself; a three-letter code of
// ISO 639-2 (either form: "ger", "deu") or an English name ("German",
// "Norwegian Bokmal") gives its language's two-letter code ("de", "nb").
// Withdrawn codes give their successors ("iw", "in", "ji": "he", "id", "yi";
// "bz": "dz"), as players and other tools know those. Every language of ISO
// 639-1 is known, including some merged indexes name "Unknown". Nothing for
// anything else ("xx", "yue", "Klingon").
[[nodiscard]] std::optional<std::string_view> TwoLetterCode(std::string_view written);

// The language of a two-letter code as TwoLetterCode gives it, named in
// English for people ("German", "Khmer", "Norwegian Bokmal"), where
// LanguageName keeps the indexes' own spelling; nothing for a code not known.
[[nodiscard]] std::optional<std::string> EnglishName(std::string_view code);

// True when no code or name of the table stands for two languages, so that
// TwoLetterCode has one answer for each.
[[nodiscard]] bool LanguageChoicesAreUnique();

}  // namespace braidwell::vobsub
