// Every subtitle's picture of a pair, gathered from the .sub in file order, as
// players find it: from the pack its filepos names (at the pack's start or at
// its subtitle packet's), through the later packs of its substream number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/File.h"
#include "vobsub/OffsetMap.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PairIndex.h"
#include "vobsub/Subpicture.h"

namespace braidwell::vobsub {

// One file of a .sub that several files make when laid end to end, as a mux
// lays out its inputs: its packs lie from `begin` on, but those in `left_out`
// (offsets in the file, OffsetMap's rules), which are passed over as the mux
// leaves them out, and `runs` give them the numbers they carry there (none:
// their own).
struct SubPart {
  std::string path;
  std::int64_t begin = 0;
  SubstreamPlan runs;
  std::vector<PackSpan> left_out;
};

using FoundUnit = std::function<void(const GatheredUnit&, std::size_t)>;

// Calls `found` for each subtitle whose filepos names a subtitle pack, with
// its unit as gathered (complete or cut short) and the position of its line in
// `refs`; a second line naming the same pack gets nothing, as players show the
// picture once. Throws IoError.
void ForEachPairUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                     const FoundUnit& found);

// The same units, each gathered from the packs from its filepos on until it
// ends, those before and between them left unread: for a few lines of a
// large .sub, such as one stream's times. Throws IoError.
void ForEachNamedUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                      const FoundUnit& found, UnitBytes kept);

// Gathers the units that the lines `refs` name from packs handed to it in
// file order, as ForEachPairUnit finds them: for a reader that has the packs
// in memory already (a copy), so that no second read is needed. `refs` and
// `found` must outlive it.
class PairUnitFeed {
 public:
  PairUnitFeed(std::span<const TimestampRef> refs, FoundUnit found, UnitBytes kept);

  // From now on, the packs carry the numbers `runs` give them where they are
  // read (a part of a laid-out .sub); none: their own. `runs` must outlive
  // their use.
  void UseRuns(const SubstreamPlan& runs);
  // The pack at `offset` (at most kPackSize bytes; the last may be cut short).
  void Take(std::int64_t offset, std::span<const std::uint8_t> pack);
  // The end of the packs: units still open are handed over cut short.
  void Finish();
  // True while a unit is still being gathered.
  [[nodiscard]] bool AnyOpen() const { return gatherer_.AnyOpen(); }

 private:
  std::span<const TimestampRef> refs_;
  FoundUnit found_;
  std::vector<std::size_t> order_;  // the lines in filepos order
  std::size_t next_ = 0;            // the first of them not yet met
  UnitGatherer gatherer_;
  const SubstreamPlan* runs_ = nullptr;
  std::size_t next_run_ = 0;
};

// The .sub that `parts` make, open for reading its units.
class LaidOutSub {
 public:
  // Opens every part. Throws IoError, and std::invalid_argument for a part's
  // left-out packs that break OffsetMap's rules.
  explicit LaidOutSub(std::span<const SubPart> parts);

  // ForEachPairUnit() over it, `refs` giving fileposes in it, keeping the
  // bytes of each unit that `kept` names; called once. Each part is read from
  // its start to its end. Throws IoError: "Changed while it was read" for a
  // part whose size is no longer the one it had when it was opened.
  void ForEachUnit(std::span<const TimestampRef> refs, const FoundUnit& found, UnitBytes kept);

  // True when the last ForEachUnit() ended with units still being gathered,
  // which it then handed over cut short: packs after the parts might have
  // continued them.
  [[nodiscard]] bool UnitsLeftOpen() const noexcept { return units_left_open_; }

  // Reads the bytes of `unit`, gathered here, that were not kept into their
  // places in `placed` (at least the unit's gathered bytes long). Throws IoError.
  void ReadGap(const GatheredUnit& unit, std::span<std::uint8_t> placed);

 private:
  struct OpenPart {
    SubPart part;
    OffsetMap map;  // of the part's own offsets to those of the laid-out .sub
    File file;
    std::int64_t size = 0;  // when it was opened
  };
  std::vector<OpenPart> parts_;
  bool units_left_open_ = false;
};

}  // namespace braidwell::vobsub
