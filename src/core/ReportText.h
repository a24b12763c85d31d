// The text of the error report.
#pragma once

#include <string>
#include <string_view>

namespace braidwell {

// The failure's message, with a full stop added when its last character sorts
// after "." (letters and digits do).
[[nodiscard]] std::string ReportText(std::string_view message);

// The error report of a failure: "<file>: <text>" for one that concerns a
// file (`path` not empty), "<text>" for any other, <text> being ReportText of
// `message`. With a `program`, "<program>: " comes first, as on every line a
// program writes on standard error for a failure; a window's box has none.
[[nodiscard]] std::string FailureText(std::string_view program, std::string_view path,
                                      std::string_view message);

}  // namespace braidwell
