// Every subtitle's picture of a pair, gathered from the .sub in file order, as
// players find it: from the pack its filepos names (at the pack's start or at
// its subtitle packet's), through the later packs of its substream number.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vobsub/PairIndex.h"
#include "vobsub/Subpicture.h"

namespace braidwell::vobsub {

// Calls `found` for each subtitle whose filepos names a subtitle pack, with
// its unit as gathered (complete or cut short) and the position of its line in
// `refs`; a second line naming the same pack gets nothing, as players show the
// picture once. Throws IoError.
void ForEachPairUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                     const std::function<void(const GatheredUnit&, std::size_t)>& found);

}  // namespace braidwell::vobsub
