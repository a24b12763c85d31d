/*
 * Gives a merged pair one palette that serves the pictures of its inputs. Timestamp lines are
 * mapped to offsets in the merged .sub, each unit there yields its colour bytes and the slots it
 * shows, and from these come the merged palette and a list of byte patches for each input.
 * KeepColoursAfterCopy runs these steps in order over a finished copy. The list of warnings steers
 * it as well: palette warnings already in it decide whether anything is read, and they are
 * replaced or removed at the end.
 */
#include "mux/KeepColours.h"

#include <algorithm>
#include <optional>

#include "core/Messages.h"
#include "index/PictureSettings.h"
#include "io/File.h"
#include "vobsub/Ascii.h"
#include "vobsub/PairIndex.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell {
namespace {

// Where the index stage said that an input's palette differs as written.
std::vector<std::string>::iterator PaletteWarning(const PathTable& idx_paths, std::size_t i,
                                                  bool size_differs,
                                                  std::vector<std::string>& warnings) {
  // The match is on the whole text, so this finds a warning only while PictureSettingsWarning
  // builds it exactly as it was worded when added.
  return std::find(warnings.begin(), warnings.end(),
                   PictureSettingsWarning(idx_paths[i], true, size_differs));
}

bool AnyPaletteWarning(const PathTable& idx_paths, std::size_t count,
                       std::vector<std::string>& warnings) {
  // Begins at 1 because the other inputs are measured against the first. Either wording counts,
  // with or without a differing frame size.
  for (std::size_t i = 1; i < count; ++i) {
    if (PaletteWarning(idx_paths, i, false, warnings) != warnings.end() ||
        PaletteWarning(idx_paths, i, true, warnings) != warnings.end()) {
      return true;
    }
  }
  return false;
}

std::string UnreadableWarning(const std::string& idx_path, const std::vector<int>& lines) {
  std::string text = idx_path + " line " + std::to_string(lines.front()) +
                     ": its picture cannot be read, so its colour numbers are left as they are";
  if (lines.size() > 1) {
    text += " (the same holds for " + std::to_string(lines.size() - 1) + " more)";
  }
  return text;
}

// What reading one unit after another uses again.
struct UnitReading {
  std::vector<std::uint8_t> placed;
  vobsub::UnitLayout layout;
  vobsub::SubpictureImage image;
};

// Reads what one gathered unit shows into `input`: its colour bytes, and the
// slots it shows that the input's earlier pictures did not. Its pixels are
// read only when it may show such a slot, as the slots it shows count once
// per input. False when its picture cannot be read.
bool ReadUnitColours(vobsub::LaidOutSub& sub, const vobsub::GatheredUnit& unit,
                     UnitReading& reading, InputPictures& input) {
  if (!unit.complete()) return false;
  std::span<const std::uint8_t> bytes = unit.Placed(reading.placed);
  vobsub::ReadUnitLayout(bytes, reading.layout);
  if (reading.layout.fault != vobsub::UnitFault::kNone) return false;
  vobsub::SubpictureImage& image = reading.image;
  if (!vobsub::ReadSubpictureImage(bytes, reading.layout, vobsub::PixelDetail::kNone, image)) {
    return false;
  }
  // Remembered so that a unit with a colour byte that has no place in the file adds none at all;
  // otherwise its picture would be recoloured in part.
  const std::size_t before = input.colour_bytes.size();
  for (const std::uint32_t at : image.colour_bytes) {
    const auto offset = unit.FileOffsetOf(at);
    if (!offset) {
      input.colour_bytes.resize(before);
      return false;
    }
    input.colour_bytes.push_back({*offset, bytes[at]});
  }
  // Visible slots are found without the pixels and only tell whether reading those could add
  // anything. Shown slots, taken after the pixels are read, are what counts.
  const std::array<bool, 16> visible = vobsub::SlotsVisibleInAnyState(image);
  bool may_add = false;
  for (std::size_t slot = 0; slot < visible.size(); ++slot) {
    may_add = may_add || (visible[slot] && !input.shown[slot]);
  }
  // Still a success: the colour bytes are already recorded above and need patching even when the
  // unit adds no new slot.
  if (!may_add) return true;
  // Units are gathered with head and controls only, so the bytes between them must be filled in
  // before ReadHeldValues looks at the pixels.
  if (unit.gap_end > unit.gap_begin) {
    sub.ReadGap(unit, std::span(reading.placed).first(unit.gathered));
  }
  vobsub::ReadHeldValues(bytes, image);
  const std::array<bool, 16> shown = vobsub::SlotsShownInAnyState(image);
  for (std::size_t slot = 0; slot < shown.size(); ++slot) input.shown[slot] |= shown[slot];
  return true;
}

}  // namespace

std::optional<std::vector<vobsub::Palette>> ReadPalettes(const PathTable& idx_paths,
                                                         std::size_t count, Progress& progress) {
  std::vector<vobsub::Palette> palettes;
  for (std::size_t i = 0; i < count; ++i) {
    const index::PictureSettings settings = index::ReadPictureSettings(idx_paths[i], progress);
    const auto palette = settings.palette
                             ? vobsub::ParsePalette(vobsub::SplitList(*settings.palette))
                             : std::nullopt;
    // One missing or unparsable palette gives up on the whole set, as a partial one could not be
    // merged.
    if (!palette) return std::nullopt;
    palettes.push_back(*palette);
  }
  return palettes;
}

// Comparing with the first is enough, since palettes that equal it equal one another. An empty
// span gives false and front() is not reached.
bool PalettesDiffer(std::span<const vobsub::Palette> palettes) {
  return std::any_of(palettes.begin(), palettes.end(),
                     [&](const vobsub::Palette& palette) { return palette != palettes.front(); });
}

PictureLines ReadPictureLines(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                              std::size_t first) {
  PictureLines lines;
  // `starts` holds one more entry than there are inputs, the last being the end of the merged
  // .sub.
  for (std::size_t i = first; i + 1 < starts.size(); ++i) {
    for (vobsub::TimestampRef ref : vobsub::ReadPairIndex(idx_paths[i]).timestamps) {
      const std::int64_t filepos = starts[i] + ref.filepos;
      // For an input filling 4096 to 10240, a filepos of 2048 becomes 6144 and is kept, while 6144
      // becomes 10240 and is dropped, as it would point into the next input.
      if (filepos >= starts[i + 1]) continue;  // past its input's end: no picture
      ref.filepos = static_cast<std::uint32_t>(filepos);
      // Both vectors grow together, so an index into one is valid for the other.
      lines.refs.push_back(ref);
      lines.input_of.push_back(i);
    }
  }
  return lines;
}

std::vector<InputPictures> ReadInputPictures(vobsub::LaidOutSub& sub, const PictureLines& lines,
                                             std::span<const vobsub::Palette> palettes,
                                             Progress& progress) {
  // Sized by the palettes, so each entry of `input_of` must be below their count. An input without
  // lines keeps its palette and shows no slots.
  std::vector<InputPictures> inputs(palettes.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].palette = palettes[i];
  const std::vector<vobsub::TimestampRef>& refs = lines.refs;
  const std::vector<std::size_t>& input_of = lines.input_of;
  UnitReading reading;
  sub.ForEachUnit(
      refs,
      [&](const vobsub::GatheredUnit& unit, std::size_t r) {
        progress.ProcessMessages();
        InputPictures& input = inputs[input_of[r]];
        if (!ReadUnitColours(sub, unit, reading, input)) {
          input.unreadable_lines.push_back(refs[r].line);
        }
      },
      vobsub::UnitBytes::kHeadAndControls);
  return inputs;
}

// Patches start at input 1: the first input's bytes are not rewritten, so this relies on the
// merged palette leaving the slots it shows in place.
KeptColours KeepInputColours(const std::vector<InputPictures>& inputs) {
  std::vector<InputColours> colours;
  for (const InputPictures& input : inputs) colours.push_back({input.palette, input.shown});
  KeptColours kept{MergePalettes(colours),
                   std::vector<std::vector<subdata::BytePatch>>(inputs.size())};
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    const auto& map = kept.merged.slot_maps[i];
    for (const ColourByte& byte : inputs[i].colour_bytes) {
      // A colour byte names two slots, one in each half. With slot 3 mapped to 5 and slot 10 to 1,
      // 0x3A becomes 0x51.
      const auto value =
          static_cast<std::uint8_t>((map[byte.value >> 4] << 4) | map[byte.value & 0x0F]);
      if (value != byte.value) kept.patches[i].push_back({byte.offset, value});
    }
    // Colour bytes arrive in the order the units were read, which need not be file order.
    std::sort(kept.patches[i].begin(), kept.patches[i].end(),
              [](const subdata::BytePatch& a, const subdata::BytePatch& b) {
                return a.offset < b.offset;
              });
  }
  return kept;
}

void WritePaletteLine(const std::string& merged_idx, const vobsub::Palette& palette) {
  std::string text;
  {
    File file(merged_idx, File::Mode::kRead);
    text.resize(static_cast<std::size_t>(file.Size()));
    const std::size_t n =
        file.ReadFullAt(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), 0);
    // Cuts the text to what was really read, should the file have become shorter since its size
    // was taken.
    text.resize(n);
  }
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    // The header ends at the first "id:" line; without a palette line before it the file is left
    // untouched.
    if (line.starts_with("id:")) return;
    if (line.starts_with("palette:")) {
      // Keeps a carriage return, so that the line ending stays as it was.
      const std::size_t value_end = line.ends_with('\r') ? end - 1 : end;
      text.replace(at, value_end - at, "palette: " + vobsub::FormatPalette(palette));
      break;
    }
    at = end + 1;
  }
  File file(merged_idx, File::Mode::kCreate);
  file.WriteAll(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SayColoursKept(const PathTable& idx_paths, const std::vector<InputPictures>& inputs,
                    const KeptColours* kept, std::vector<std::string>& warnings) {
  if (kept != nullptr && kept->merged.not_fitted > 0) {
    warnings.push_back("the inputs show " + std::to_string(kept->merged.colours_shown) +
                       " colours and a pair holds 16: " + std::to_string(kept->merged.not_fitted) +
                       " are shown in the nearest of them");
  }
  // Each input now shows its own colours; a differing frame size still shows.
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    // The wording with a frame size is looked for first, because it is replaced by one about the
    // size alone, while a warning about just the palette is removed.
    if (const auto old = PaletteWarning(idx_paths, i, true, warnings); old != warnings.end()) {
      *old = PictureSettingsWarning(idx_paths[i], false, true);
    } else if (const auto only = PaletteWarning(idx_paths, i, false, warnings);
               only != warnings.end()) {
      warnings.erase(only);
    }
  }
  // Begins at 0, unlike the loop above, since the first input may have unreadable pictures too.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].unreadable_lines.empty()) {
      warnings.push_back(UnreadableWarning(idx_paths[i], inputs[i].unreadable_lines));
    }
  }
}

void KeepColoursAfterCopy(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                          const std::string& merged_sub, const std::string& merged_idx,
                          std::vector<std::string>& warnings, Progress& progress,
                          std::vector<InputPictures> read_before) {
  // `starts` must not be empty, or this count wraps around.
  const std::size_t count = starts.size() - 1;
  if (!AnyPaletteWarning(idx_paths, count, warnings)) return;
  const auto palettes = ReadPalettes(idx_paths, count, progress);
  if (!palettes) return;
  // Equal palettes need no picture read, so blank entries stand in and only the warnings are
  // corrected.
  if (!PalettesDiffer(*palettes)) {
    SayColoursKept(idx_paths, std::vector<InputPictures>(count), nullptr, warnings);
    return;
  }
  const vobsub::SubPart merged{merged_sub, 0, {}};
  std::vector<InputPictures> inputs;
  {
    vobsub::LaidOutSub merged_read({&merged, 1});
    // Skips the inputs in `read_before`: their colour bytes in the merged .sub are already mapped,
    // and reading them back would map them twice.
    inputs = ReadInputPictures(merged_read, ReadPictureLines(idx_paths, starts, read_before.size()),
                               *palettes, progress);
  }
  // Fills the entries skipped above. Moving the elements leaves the vector's size unchanged, and
  // the loop below still needs it.
  std::move(read_before.begin(), read_before.end(), inputs.begin());
  const KeptColours kept = KeepInputColours(inputs);
  File sub(merged_sub, File::Mode::kReadWrite);
  // With three inputs read before, writing begins at input 3; with none it begins at 1, as the
  // first has no patches.
  for (std::size_t i = std::max<std::size_t>(read_before.size(), 1); i < count; ++i) {
    for (const subdata::BytePatch& patch : kept.patches[i]) {
      sub.WriteAllAt({&patch.value, 1}, patch.offset);
    }
  }
  sub.Close();
  WritePaletteLine(merged_idx, kept.merged.palette);
  SayColoursKept(idx_paths, inputs, &kept, warnings);
}

}  // namespace braidwell
