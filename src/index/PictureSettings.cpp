/*
 * Picks the palette, frame size and custom colours out of an index header and tells whether two
 * sets of custom colours conflict. Palette and size are normalized on reading, while custom
 * colours stay as text until they are compared.
 */
#include "index/PictureSettings.h"

#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

using vobsub::BeginsWith;
using vobsub::Contains;
using vobsub::LineReader;
namespace {

// Folds ASCII letters only, whatever the locale: " 720X576" becomes "720x576".
std::string Normalized(std::string_view value) {
  std::string text;
  for (const char c : value) {
    if (c == ' ' || c == '\t') continue;
    text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return text;
}

}  // namespace

bool CustomColoursDiffer(const PictureSettings& first, const PictureSettings& later) {
  const auto custom_of = [](const PictureSettings& s) {
    return s.custom_colours ? vobsub::ParseCustomColours(*s.custom_colours) : std::nullopt;
  };
  const auto first_custom = custom_of(first);
  const auto custom = custom_of(later);
  // Later colours that are absent or do not parse never differ; ones that parse differ from a
  // first set that does not.
  return custom && (!first_custom || first_custom->colours != custom->colours ||
                    first_custom->tridx != custom->tridx);
}

PictureSettings ReadPictureSettings(const vobsub::IndexText& input, Progress& progress) {
  LineReader reader(input);
  PictureSettings settings;
  while (reader.HasLine()) {
    progress.ProcessMessages();
    const std::string_view line = reader.ReadLine();
    // "langidx:" does not contain "index:", so such a line does not end the header here.
    if (Contains(line, "index:")) break;
    // The first line of each kind wins, even with an empty value, because the optional is then
    // set.
    if (!settings.palette && BeginsWith(line, "palette:")) {
      settings.palette = Normalized(line.substr(8));
    } else if (!settings.size && BeginsWith(line, "size:")) {
      settings.size = Normalized(line.substr(5));
    } else if (!settings.custom_colours && BeginsWith(line, "custom colors:")) {
      settings.custom_colours = std::string(vobsub::SettingValue(line, "custom colors:"));
    }
  }
  return settings;
}

}  // namespace braidwell::index
