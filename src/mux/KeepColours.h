// Keeps every input's colours in a merged pair whose inputs' palettes differ:
// the merged palette holds the colours their pictures show, and the colour
// bytes of each later input's pictures are rewritten to point at them. Nothing
// changes when the palettes hold the same colours.
//
// The one-pass mux reads the pictures from the inputs before it copies them
// and writes the new colour bytes with the copy; a mux that copies first
// reads them back from the merged .sub and rewrites the bytes in place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "mux/MergedPalette.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PairUnits.h"

namespace braidwell {

// The palettes of the first `count` inputs of the table, when every one can
// be read; without colours to compare, a merge keeps the first input's colours.
// Throws IoError.
[[nodiscard]] std::optional<std::vector<vobsub::Palette>> ReadPalettes(const PathTable& idx_paths,
                                                                       std::size_t count,
                                                                       Progress& progress);
// True when they do not hold the same colours in the same slots: only then do
// colour bytes change.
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

// The timestamp lines of the inputs from `first` on, whose .sub files fill
// [starts[i], starts[i + 1]) of a merged .sub, with their fileposes there, and
// the input of each. Throws IoError.
struct PictureLines {
  std::vector<vobsub::TimestampRef> refs;
  std::vector<std::size_t> input_of;
};
[[nodiscard]] PictureLines ReadPictureLines(const PathTable& idx_paths,
                                            std::span<const std::int64_t> starts,
                                            std::size_t first);

// Reads the pictures of those lines from `sub` (the inputs' own files, with
// the numbers the merge gives their packs, or the merged .sub), for the inputs
// whose palettes are given. Throws IoError.
[[nodiscard]] std::vector<InputPictures> ReadInputPictures(
    vobsub::LaidOutSub& sub, const PictureLines& lines, std::span<const vobsub::Palette> palettes,
    Progress& progress);

// The merged palette of inputs read so, and for each input the bytes that
// change, as patches in file order.
struct KeptColours {
  MergedPalette merged;
  std::vector<std::vector<subdata::BytePatch>> patches;
};
[[nodiscard]] KeptColours KeepInputColours(const std::vector<InputPictures>& inputs);

// Writes `palette` on the first "palette:" line of the merged index's header.
// Throws IoError.
void WritePaletteLine(const std::string& merged_idx, const vobsub::Palette& palette);

// Turns the mux's `warnings` into what was done: a palette that differs no
// longer means other colours, and pictures that could not be read or colours
// that did not fit are said. `kept` is nothing when the palettes hold the same
// colours and nothing was read.
void SayColoursKept(const PathTable& idx_paths, const std::vector<InputPictures>& inputs,
                    const KeptColours* kept, std::vector<std::string>& warnings);

// Everything after a copy: reads the pictures back from `merged_sub`, where
// input i's .sub was copied to [starts[i], starts[i + 1]) with only its
// substream numbers changed, rewrites the colour bytes there and the palette
// of `merged_idx`, and says so in `warnings` (the mux's so far). `read_before`
// holds the pictures of the first inputs, when the copy already rewrote their
// colour bytes. Throws IoError.
void KeepColoursAfterCopy(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                          const std::string& merged_sub, const std::string& merged_idx,
                          std::vector<std::string>& warnings, Progress& progress,
                          std::vector<InputPictures> read_before = {});

}  // namespace braidwell
