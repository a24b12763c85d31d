// Keeps every input's colours in a merged pair whose inputs' palettes differ:
// the merged palette holds the colours their pictures show, and the colour
// bytes of each later input's pictures are rewritten to point at them. Nothing
// changes when the palettes hold the same colours.
//
// The mux's plan reads the pictures from the inputs before they are copied,
// and the copy writes the new colour bytes as patches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "core/WorkerThread.h"
#include "mux/MergedPalette.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PairUnits.h"

namespace braidwell {

// True when the inputs' palettes do not hold the same colours in the same
// slots: only then do colour bytes change.
[[nodiscard]] bool PalettesDiffer(std::span<const vobsub::Palette> palettes);

// A byte of a picture that names palette slots: where it lies in the merged
// .sub and the value its input gave it.
struct ColourByte {
  std::int64_t offset = 0;
  std::uint8_t value = 0;
};

// What one input's pictures show, and where their colour bytes lie.
struct InputPictures {
  vobsub::Palette palette{};
  std::array<bool, 16> shown{};
  std::vector<ColourByte> colour_bytes;  // in file order
  std::vector<int> unreadable_lines;     // timestamp lines whose picture cannot be read
};

// The timestamp lines of the inputs' indexes `texts`, whose .sub files fill
// [starts[i], starts[i + 1]) of a merged .sub, with their fileposes there, and
// the input of each.
struct PictureLines {
  std::vector<vobsub::TimestampRef> refs;
  std::vector<std::size_t> input_of;
};
[[nodiscard]] PictureLines ReadPictureLines(std::span<const vobsub::IndexText> texts,
                                            std::span<const std::int64_t> starts);

// Reads the pictures of those lines from `sub` (the inputs' own files, with
// the numbers the merge gives their packs, or the merged .sub), for the inputs
// whose palettes are given. Throws IoError.
[[nodiscard]] std::vector<InputPictures> ReadInputPictures(
    vobsub::LaidOutSub& sub, const PictureLines& lines, std::span<const vobsub::Palette> palettes,
    Progress& progress);

// The same of `parts`, input i's .sub being part i, each part read on its own
// and the parts shared with `second` when it is given. The result is the one
// a reading of all parts as one .sub gives: when a unit runs on past the end
// of its part, they are read so again. Only this thread handles `progress`.
[[nodiscard]] std::vector<InputPictures> ReadInputPictures(
    std::span<const vobsub::SubPart> parts, const PictureLines& lines,
    std::span<const vobsub::Palette> palettes, WorkerThread* second, Progress& progress);

// The merged palette of inputs read so, and for each input the bytes that
// change, as patches in file order.
struct KeptColours {
  MergedPalette merged;
  std::vector<std::vector<subdata::BytePatch>> patches;
};
[[nodiscard]] KeptColours KeepInputColours(const std::vector<InputPictures>& inputs);

}  // namespace braidwell
