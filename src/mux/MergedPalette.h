// One palette for inputs whose palettes differ: the colours their pictures
// show, each in a slot of the merged palette, and for each input where its
// slots went.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vobsub/IndexFields.h"

namespace braidwell {

// An input's palette and the slots its pictures show.
struct InputColours {
  vobsub::Palette palette{};
  std::array<bool, 16> shown{};
};

struct MergedPalette {
  vobsub::Palette palette{};
  // For each input, the merged slot of each of its slots; a slot it does not
  // show keeps its number.
  std::vector<std::array<std::uint8_t, 16>> slot_maps;
  int colours_shown = 0;  // different colours the inputs show, all together
  int not_fitted = 0;     // of those, shown in the nearest merged colour
  // For each input, how many different colours of its own are among those.
  std::vector<int> not_fitted_by_input;
};

// The first input's entries keep their slots. A later input's colour takes the
// slot of the same colour, wherever it is; a new colour takes its own slot when
// no shown colour holds it, else the first slot that none holds; with all 16
// held, the nearest colour (plain RGB distance).
[[nodiscard]] MergedPalette MergePalettes(const std::vector<InputColours>& inputs);

}  // namespace braidwell
