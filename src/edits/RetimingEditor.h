// Moves an input's pictures in time while the mux copies it: each picture's
// stamps and delays are found and patched in the copy's own pieces, so that
// the input is read once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "edits/PictureTimes.h"
#include "edits/TimeMap.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"

namespace braidwell::edits {

// For an input none of whose lines is dropped: every picture its lines `refs`
// name (once, whichever lines name it) moves through `map`, as MovePicture
// moves it. Throws EditError from Edit() or Finish() when a delay would pass
// its 16 bits.
class RetimingEditor final : public subdata::PieceEditor {
 public:
  // The lines are shared, never changed: the plan may go on reading them
  // while the copy's parts edit.
  using Lines = std::shared_ptr<const std::vector<vobsub::TimestampRef>>;

  RetimingEditor(std::vector<vobsub::TimestampRef> refs, const TimeMap& map);
  explicit RetimingEditor(Lines lines, const TimeMap& map);
  // The lines `refs`, which lie in `lines`.
  RetimingEditor(Lines lines, std::span<const vobsub::TimestampRef> refs, const TimeMap& map);

  void Edit(std::span<std::uint8_t> piece, std::int64_t input_offset,
            std::vector<subdata::BytePatch>& later) override;
  // The pictures that begin from `input_offset` on go to the editor returned;
  // this one keeps those before, and at its end reads on past its part for
  // the packs of a picture that runs on into the other's.
  [[nodiscard]] std::shared_ptr<subdata::PieceEditor> Split(std::int64_t input_offset) override;
  void Finish(const ReadAt& read_at, std::vector<subdata::BytePatch>& later) override;

  // Once the input is copied, with the parts split off it: the pictures
  // moved and the bytes changed.
  [[nodiscard]] int PicturesMoved() const;
  [[nodiscard]] std::int64_t BytesChanged() const;
  // The lines whose picture could not be read, in line order: their times
  // moved in the index, their pictures' own did not.
  [[nodiscard]] std::vector<int> UnreadableLines() const;

 private:
  void Move(const vobsub::GatheredUnit& unit, std::size_t ref);
  // The feed of the pictures of the lines it edits (refs_), made on first use:
  // so on the thread of the part that uses it, not where the parts are split.
  vobsub::PairUnitFeed& Feed();

  Lines lines_;
  std::span<const vobsub::TimestampRef> refs_;  // those of lines_ whose pictures it moves
  TimeMap map_;
  std::unique_ptr<vobsub::PairUnitFeed> feed_;
  std::int64_t end_ = 0;  // one past the last byte it was given
  // Per line of refs_, whether its picture was moved: a line that shares its
  // filepos with an earlier one is found through that one's.
  std::vector<bool> moved_lines_;
  std::vector<std::uint8_t> scratch_;
  vobsub::UnitLayout layout_;
  std::vector<subdata::BytePatch> patches_;  // of the picture being moved
  // The piece being edited, and where the changes to bytes outside it go.
  std::span<std::uint8_t> piece_;
  std::int64_t piece_at_ = 0;
  std::vector<subdata::BytePatch>* later_ = nullptr;
  int moved_ = 0;
  std::int64_t bytes_changed_ = 0;
  // Split off it: their counts are its own, read once the copy is done.
  std::vector<std::shared_ptr<const RetimingEditor>> parts_;
};

}  // namespace braidwell::edits
