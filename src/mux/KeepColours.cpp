/*
 * Works out how inputs with different palettes can share one: it finds the slots their pictures
 * show, has the palettes merged from that, and lists the bytes to change so that later inputs
 * point at the merged slots. The timestamps are first given their places in the merged .sub, the
 * units there are then read into one result per input, and those results become the merged palette
 * and the patches. An input's index is the thread through it all: texts, starts, palettes, parts,
 * results and patches are matched by it. Nothing is written to a .sub here; the patches are handed
 * back to the caller.
 */
#include "mux/KeepColours.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/SharedItems.h"
#include "vobsub/PairIndex.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell {
namespace {

// What reading one unit after another uses again.
struct UnitReading {
  // Scratch storage carried from unit to unit, so two threads must not share one UnitReading.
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
  // A false return here or below puts the unit's line among the input's unreadable lines; reading
  // goes on with the next unit.
  if (!unit.complete()) return false;
  std::span<const std::uint8_t> bytes = unit.Placed(reading.placed);
  vobsub::ReadUnitLayout(bytes, reading.layout);
  if (reading.layout.fault != vobsub::UnitFault::kNone) return false;
  vobsub::SubpictureImage& image = reading.image;
  if (!vobsub::ReadSubpictureImage(bytes, reading.layout, vobsub::PixelDetail::kNone, image)) {
    return false;
  }
  // Remembered so that a picture gives either all of its colour bytes or none: if one byte has no
  // place in the file, those already added are taken back. A picture patched in part would mix old
  // and new slot numbers.
  const std::size_t before = input.colour_bytes.size();
  for (const std::uint32_t at : image.colour_bytes) {
    const auto offset = unit.FileOffsetOf(at);
    if (!offset) {
      input.colour_bytes.resize(before);
      return false;
    }
    input.colour_bytes.push_back({*offset, bytes[at]});
  }
  // What may be visible is judged without the pixels, which were not gathered yet. If it is, say,
  // slots 1 and 3 and the input has shown both already, the pixels cannot add anything and are not
  // read.
  const std::array<bool, 16> visible = vobsub::SlotsVisibleInAnyState(image);
  bool may_add = false;
  for (std::size_t slot = 0; slot < visible.size(); ++slot) {
    may_add = may_add || (visible[slot] && !input.shown[slot]);
  }
  // The colour bytes are already recorded by now, so leaving early costs the patches nothing.
  if (!may_add) return true;
  // ReadUnits asks for head and controls, so the bytes between may still be lacking. They must be
  // in place before ReadHeldValues goes over the unit.
  if (unit.gap_end > unit.gap_begin) {
    sub.ReadGap(unit, std::span(reading.placed).first(unit.gathered));
  }
  vobsub::ReadHeldValues(bytes, image);
  const std::array<bool, 16> shown = vobsub::SlotsShownInAnyState(image);
  for (std::size_t slot = 0; slot < shown.size(); ++slot) input.shown[slot] |= shown[slot];
  return true;
}

}  // namespace

// An empty span gives false without touching front(), as any_of then calls nothing; a single
// palette equals itself and gives false too.
bool PalettesDiffer(std::span<const vobsub::Palette> palettes) {
  return std::any_of(palettes.begin(), palettes.end(),
                     [&](const vobsub::Palette& palette) { return palette != palettes.front(); });
}

// `starts` needs one entry more than `texts`, the last being the end of the last input. With
// starts 0, 4096 and 10240, filepos 2048 of input 1 becomes 6144, while its filepos 6144 lands on
// 10240, the end, and is dropped.
PictureLines ReadPictureLines(std::span<const vobsub::IndexText> texts,
                              std::span<const std::int64_t> starts) {
  PictureLines lines;
  for (std::size_t i = 0; i < texts.size() && i + 1 < starts.size(); ++i) {
    for (vobsub::TimestampRef ref : vobsub::ReadPairIndex(texts[i]).timestamps) {
      // Added in 64 bits, so that the comparison with the input's end comes before the value is
      // narrowed to 32.
      const std::int64_t filepos = starts[i] + ref.filepos;
      if (filepos >= starts[i + 1]) continue;  // past its input's end: no picture
      ref.filepos = static_cast<std::uint32_t>(filepos);
      lines.refs.push_back(ref);
      lines.input_of.push_back(i);
    }
  }
  return lines;
}

namespace {

// Reads what the units of `lines` in `sub` show into `inputs`.
void ReadUnits(vobsub::LaidOutSub& sub, const PictureLines& lines, UnitReading& reading,
               std::vector<InputPictures>& inputs, Progress& progress) {
  const std::vector<vobsub::TimestampRef>& refs = lines.refs;
  const std::vector<std::size_t>& input_of = lines.input_of;
  // `r` is the unit's position in `refs`, and so in `input_of`, which ReadPictureLines fills in
  // step with it.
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
}

// Makes one result per palette, also for an input without pictures. As `input_of` indexes this
// vector, the palettes must cover every input that has a line.
std::vector<InputPictures> InputsOf(std::span<const vobsub::Palette> palettes) {
  std::vector<InputPictures> inputs(palettes.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].palette = palettes[i];
  return inputs;
}

// The progress of the second thread: the window is this thread's.
class Unwatched final : public Progress {
 public:
  void ProcessMessages() override {}
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  [[nodiscard]] int ProgressMax() const override { return 0; }
};

}  // namespace

std::vector<InputPictures> ReadInputPictures(vobsub::LaidOutSub& sub, const PictureLines& lines,
                                             std::span<const vobsub::Palette> palettes,
                                             Progress& progress) {
  std::vector<InputPictures> inputs = InputsOf(palettes);
  UnitReading reading;
  ReadUnits(sub, lines, reading, inputs, progress);
  return inputs;
}

std::vector<InputPictures> ReadInputPictures(std::span<const vobsub::SubPart> parts,
                                             const PictureLines& lines,
                                             std::span<const vobsub::Palette> palettes,
                                             WorkerThread* second, Progress& progress) {
  // The fallback starts again from fresh results, so nothing found part by part is counted twice.
  const auto as_one = [&] {
    vobsub::LaidOutSub sub(parts);
    return ReadInputPictures(sub, lines, palettes, progress);
  };
  if (second == nullptr || parts.size() < 2) return as_one();
  // The lines are split by input, since input i's .sub is part i. Their fileposes stay those of
  // the merged .sub.
  std::vector<PictureLines> lines_of(parts.size());
  for (std::size_t r = 0; r < lines.refs.size(); ++r) {
    PictureLines& own = lines_of[lines.input_of[r]];
    own.refs.push_back(lines.refs[r]);
    own.input_of.push_back(lines.input_of[r]);
  }
  std::vector<InputPictures> inputs = InputsOf(palettes);
  // Chars rather than vector<bool>, which packs its flags into shared words: two threads setting
  // neighbouring flags there would race. The last part's flag is not looked at below, as no part
  // follows it.
  std::vector<char> left_open(parts.size(), 0);
  std::array<UnitReading, 2> readings;
  Unwatched unwatched;
  // No lock is needed: item i writes just inputs[i] and left_open[i], because lines_of[i] holds
  // lines of input i alone, and each worker has its own UnitReading.
  DoSharedItems(parts.size(), second, [&](std::size_t i, std::size_t worker) {
    vobsub::LaidOutSub sub(parts.subspan(i, 1));
    ReadUnits(sub, lines_of[i], readings[worker], inputs,
              worker == 0 ? progress : static_cast<Progress&>(unwatched));
    left_open[i] = sub.UnitsLeftOpen() ? 1 : 0;
  });
  // A unit still open at its part's end would have been continued by the next part's packs.
  if (std::find(left_open.begin(), left_open.end() - 1, 1) != left_open.end() - 1) return as_one();
  return inputs;
}

KeptColours KeepInputColours(const std::vector<InputPictures>& inputs) {
  std::vector<InputColours> colours;
  for (const InputPictures& input : inputs) colours.push_back({input.palette, input.shown});
  KeptColours kept{MergePalettes(colours),
                   std::vector<std::vector<subdata::BytePatch>>(inputs.size())};
  // Starts at 1: the first input's bytes stay as they are, and its list of patches stays empty.
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    const auto& map = kept.merged.slot_maps[i];
    for (const ColourByte& byte : inputs[i].colour_bytes) {
      // A colour byte names two slots, one in each half. With slot 3 mapped to 5 and slot 1 to
      // itself, 0x31 becomes 0x51; a byte whose slots both stay gives no patch.
      const auto value =
          static_cast<std::uint8_t>((map[byte.value >> 4] << 4) | map[byte.value & 0x0F]);
      if (value != byte.value) kept.patches[i].push_back({byte.offset, value});
    }
    // The bytes were collected picture by picture, which need not be the order of their offsets,
    // and the patches are promised in file order.
    std::sort(kept.patches[i].begin(), kept.patches[i].end(),
              [](const subdata::BytePatch& a, const subdata::BytePatch& b) {
                return a.offset < b.offset;
              });
  }
  return kept;
}

}  // namespace braidwell
