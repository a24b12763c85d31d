// English names of two-letter language codes, as merged indexes carry them.
#pragma once

#include <string_view>

namespace braidwell::vobsub {

// The name of a language code, compared byte for byte (no trimming, no case
// folding): "en" gives "ENGLISH", "EN" and every text not in the table give
// "Unknown".
[[nodiscard]] std::string_view LanguageName(std::string_view code);

}  // namespace braidwell::vobsub
