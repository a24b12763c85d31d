#include "mux/KeepColours.h"

#include <algorithm>
#include <optional>

#include "core/Messages.h"
#include "index/PictureSettings.h"
#include "io/File.h"
#include "io/IoError.h"
#include "mux/MergedPalette.h"
#include "vobsub/Ascii.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell {
namespace {

// A byte of a picture that names palette slots, where it lies in the merged .sub.
struct ColourByte {
  std::int64_t offset = 0;
  std::uint8_t value = 0;
};

struct InputPictures {
  vobsub::PairIndex index;
  vobsub::Palette palette{};
  std::array<bool, 16> shown{};
  std::vector<ColourByte> colour_bytes;
  std::vector<int> unreadable_lines;  // timestamp lines whose picture cannot be read
};

// Reads the inputs' pictures where the copy put them in the merged .sub: what
// they show and where their colour bytes lie.
void ReadPictures(const std::string& merged_sub, std::span<const std::int64_t> starts,
                  std::vector<InputPictures>& inputs, Progress& progress) {
  std::vector<vobsub::TimestampRef> refs;
  std::vector<std::size_t> input_of;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (vobsub::TimestampRef ref : inputs[i].index.timestamps) {
      const std::int64_t filepos = starts[i] + ref.filepos;
      if (filepos >= starts[i + 1]) continue;  // past its input's end: no picture
      ref.filepos = static_cast<std::uint32_t>(filepos);
      refs.push_back(ref);
      input_of.push_back(i);
    }
  }
  vobsub::ForEachPairUnit(merged_sub, refs, [&](const vobsub::GatheredUnit& unit, std::size_t r) {
    progress.ProcessMessages();
    InputPictures& input = inputs[input_of[r]];
    const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit.bytes);
    std::optional<vobsub::SubpictureImage> image;
    if (unit.complete() && layout.fault == vobsub::UnitFault::kNone) {
      image = vobsub::ReadSubpictureImage(unit.bytes, layout, vobsub::PixelDetail::kHeldValues);
    }
    std::vector<std::int64_t> offsets;
    for (const std::uint32_t at : image ? image->colour_bytes : std::vector<std::uint32_t>{}) {
      const auto offset = unit.FileOffsetOf(at);
      if (!offset) break;
      offsets.push_back(*offset);
    }
    if (!image || offsets.size() != image->colour_bytes.size()) {
      input.unreadable_lines.push_back(refs[r].line);
      return;
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      input.colour_bytes.push_back({offsets[i], unit.bytes[image->colour_bytes[i]]});
    }
    const std::array<bool, 16> shown = vobsub::SlotsShownInAnyState(*image);
    for (std::size_t slot = 0; slot < shown.size(); ++slot) input.shown[slot] |= shown[slot];
  });
}

std::string UnreadableWarning(const std::string& idx_path, const std::vector<int>& lines) {
  std::string text = idx_path + " line " + std::to_string(lines.front()) +
                     ": its picture cannot be read, so its colour numbers are left as they are";
  if (lines.size() > 1) {
    text += " (the same holds for " + std::to_string(lines.size() - 1) + " more)";
  }
  return text;
}

// Writes `palette` on the first "palette:" line of the merged index's header.
void WritePaletteLine(const std::string& merged_idx, const vobsub::Palette& palette) {
  std::string text;
  {
    File file(merged_idx, File::Mode::kRead);
    text.resize(static_cast<std::size_t>(file.Size()));
    const std::size_t n =
        file.ReadFullAt(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), 0);
    text.resize(n);
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    if (line.starts_with("id:")) return;
    if (line.starts_with("palette:")) {
      const std::size_t value_end = line.ends_with('\r') ? end - 1 : end;
      text.replace(at, value_end - at, "palette: " + vobsub::FormatPalette(palette));
      break;
    }
    at = end + 1;
  }
  File file(merged_idx, File::Mode::kCreate);
  file.WriteAll(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Rewrites the later inputs' colour bytes in the merged .sub and the merged
// index's palette.
void WriteMergedColours(const std::vector<InputPictures>& inputs, const std::string& merged_sub,
                        const std::string& merged_idx, std::vector<std::string>& warnings) {
  std::vector<InputColours> colours;
  for (const InputPictures& input : inputs) colours.push_back({input.palette, input.shown});
  const MergedPalette merged = MergePalettes(colours);
  File sub(merged_sub, File::Mode::kReadWrite);
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    const auto& map = merged.slot_maps[i];
    for (const ColourByte& byte : inputs[i].colour_bytes) {
      const auto value =
          static_cast<std::uint8_t>((map[byte.value >> 4] << 4) | map[byte.value & 0x0F]);
      if (value != byte.value) sub.WriteAllAt({&value, 1}, byte.offset);
    }
  }
  sub.Close();
  WritePaletteLine(merged_idx, merged.palette);
  if (merged.not_fitted > 0) {
    warnings.push_back("the inputs show " + std::to_string(merged.colours_shown) +
                       " colours and a pair holds 16: " + std::to_string(merged.not_fitted) +
                       " are shown in the nearest of them");
  }
}

}  // namespace

void KeepColours(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                 const std::string& merged_sub, const std::string& merged_idx,
                 std::vector<std::string>& warnings, Progress& progress) {
  const std::size_t count = starts.size() - 1;
  // The index stage has said which palettes differ as written.
  const auto palette_warning = [&](std::size_t i, bool size_differs) {
    return std::find(warnings.begin(), warnings.end(),
                     PictureSettingsWarning(idx_paths[i], true, size_differs));
  };
  bool written_otherwise = false;
  for (std::size_t i = 1; i < count; ++i) {
    written_otherwise = written_otherwise || palette_warning(i, false) != warnings.end() ||
                        palette_warning(i, true) != warnings.end();
  }
  if (!written_otherwise) return;

  std::vector<index::PictureSettings> settings;
  std::vector<InputPictures> inputs(count);
  bool differ = false;
  for (std::size_t i = 0; i < count; ++i) {
    settings.push_back(index::ReadPictureSettings(idx_paths[i], progress));
    const auto palette = settings[i].palette
                             ? vobsub::ParsePalette(vobsub::SplitList(*settings[i].palette))
                             : std::nullopt;
    // Without colours to compare, the pair keeps the first input's colours,
    // as the warnings say.
    if (!palette) return;
    inputs[i].palette = *palette;
    differ = differ || inputs[i].palette != inputs[0].palette;
  }
  if (differ) {
    for (std::size_t i = 0; i < count; ++i) inputs[i].index = vobsub::ReadPairIndex(idx_paths[i]);
    ReadPictures(merged_sub, starts, inputs, progress);
    WriteMergedColours(inputs, merged_sub, merged_idx, warnings);
  }
  // Each input now shows its own colours; a differing frame size still shows.
  for (std::size_t i = 1; i < count; ++i) {
    if (const auto old = palette_warning(i, true); old != warnings.end()) {
      *old = PictureSettingsWarning(idx_paths[i], false, true);
    } else if (const auto only = palette_warning(i, false); only != warnings.end()) {
      warnings.erase(only);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!inputs[i].unreadable_lines.empty()) {
      warnings.push_back(UnreadableWarning(idx_paths[i], inputs[i].unreadable_lines));
    }
  }
}

}  // namespace braidwell
