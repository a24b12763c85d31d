#include "mux/MuxWarnings.h"

#include "core/Messages.h"

namespace braidwell {

std::string MuxWarningText(const MuxWarning& warning, const PathTable& idx_paths) {
  const std::string& path = idx_paths[warning.input];
  switch (warning.kind) {
    case MuxWarning::Kind::kPictureSettings:
      return PictureSettingsWarning(path, warning.palette_differs, warning.size_differs);
    case MuxWarning::Kind::kCustomColours:
      return CustomColoursWarning(path);
    case MuxWarning::Kind::kColoursNotFitted:
      return "the inputs show " + std::to_string(warning.colours_shown) +
             " colours and a pair holds 16: " + std::to_string(warning.not_fitted) +
             " are shown in the nearest of them";
    case MuxWarning::Kind::kUnreadablePictures: {
      std::string text = path + " line " + std::to_string(warning.lines.front()) +
                         ": its picture cannot be read, so its colour numbers are left as they are";
      if (warning.lines.size() > 1) {
        text += " (the same holds for " + std::to_string(warning.lines.size() - 1) + " more)";
      }
      return text;
    }
  }
  return {};
}

}  // namespace braidwell
