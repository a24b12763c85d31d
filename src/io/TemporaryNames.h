// The hidden names under which outputs are written before they get their own.
#pragma once

#include <string>

namespace braidwell {

// ".braidwell-" and 16 random hexadecimal digits after `folder` (a folder part
// with its separator, or empty for the current folder): a stem to which an
// extension is added. Short, so that even a long output name leaves room for it.
[[nodiscard]] std::string HiddenStemIn(const std::string& folder);

}  // namespace braidwell
