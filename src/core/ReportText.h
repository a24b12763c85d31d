// The text of the error report.
#pragma once

#include <string>
#include <string_view>

namespace braidwell {

// The failure's message, with a full stop added when its last character sorts
// after "." (letters and digits do).
[[nodiscard]] std::string ReportText(std::string_view message);

}  // namespace braidwell
