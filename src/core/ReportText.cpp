// The error report's full-stop rule and its one layout.
#include "core/ReportText.h"

namespace braidwell {

std::string ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string FailureText(std::string_view program, std::string_view path, std::string_view message) {
  std::string text;
  for (const std::string_view part : {program, path}) {
    if (part.empty()) continue;
    text += part;
    text += ": ";
  }
  return text + ReportText(message);
}

}  // namespace braidwell
