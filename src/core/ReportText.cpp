// The error report's full-stop rule.
#include "core/Window.h"

namespace braidwell {

std::string ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace braidwell
