/*
 * Folds the inputs' palettes into one, input by input. The merged palette and the record of held
 * slots carry over from each input to the next, so earlier inputs get first choice of slots. Each
 * input leaves behind a slot map and its count of approximated colours.
 */
#include "mux/MergedPalette.h"

#include <algorithm>
#include <limits>
#include <set>

namespace braidwell {
namespace {

// Squared, since it only ranks candidates; at most 3 * 255 * 255 = 195075, so an int holds it. The
// top byte is ignored.
int Distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

MergedPalette MergePalettes(const std::vector<InputColours>& inputs) {
  MergedPalette merged;
  if (inputs.empty()) return merged;
  merged.palette = inputs.front().palette;
  std::array<bool, 16> held = inputs.front().shown;
  std::set<std::uint32_t> shown_colours;
  std::set<std::uint32_t> not_fitted;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const InputColours& input = inputs[i];
    std::set<std::uint32_t> own_not_fitted;
    std::array<std::uint8_t, 16> map{};
    for (std::uint8_t slot = 0; slot < 16; ++slot) map[slot] = slot;
    for (std::uint8_t slot = 0; slot < 16; ++slot) {
      if (!input.shown[slot]) continue;
      const std::uint32_t colour = input.palette[slot];
      shown_colours.insert(colour);
      if (i == 0) continue;
      // The same colour anywhere; a held slot before one that is not.
      std::optional<std::uint8_t> target;
      for (std::uint8_t t = 0; t < 16; ++t) {
        // With the colour in unheld slot 2 and held slot 5, 5 wins, leaving 2 free for another
        // colour.
        if (merged.palette[t] == colour && (!target || (held[t] && !held[*target]))) target = t;
      }
      if (!target && !held[slot]) target = slot;
      if (!target) {
        const auto free = std::find(held.begin(), held.end(), false);
        if (free != held.end()) target = static_cast<std::uint8_t>(free - held.begin());
      }
      if (target) {
        merged.palette[*target] = colour;
        // Holding the slot keeps later colours from overwriting it.
        held[*target] = true;
      } else {
        not_fitted.insert(colour);
        own_not_fitted.insert(colour);
        int best = std::numeric_limits<int>::max();
        for (std::uint8_t t = 0; t < 16; ++t) {
          // Strict comparison: the lowest slot wins a tie.
          if (const int d = Distance(merged.palette[t], colour); d < best) {
            best = d;
            target = t;
          }
        }
      }
      map[slot] = *target;
    }
    merged.slot_maps.push_back(map);
    merged.not_fitted_by_input.push_back(static_cast<int>(own_not_fitted.size()));
  }
  merged.colours_shown = static_cast<int>(shown_colours.size());
  merged.not_fitted = static_cast<int>(not_fitted.size());
  return merged;
}

}  // namespace braidwell
