// English names of two-letter and three-letter (ISO 639-2, both the bibliographic and the
// terminology forms) language codes, as merged indexes and check reports carry them.
#pragma once

#include <string_view>

namespace braidwell::vobsub {

// The name of a language code, compared byte for byte (no trimming, no case
// folding): "en" and "eng" give "ENGLISH", "ger" and "deu" both give "GERMAN", "EN" and
// every text not in the table give "Unknown".
[[nodiscard]] std::string_view LanguageName(std::string_view code);

}  // namespace braidwell::vobsub
