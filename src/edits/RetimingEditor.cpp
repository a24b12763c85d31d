#include "edits/RetimingEditor.h"

#include <algorithm>
#include <span>
#include <utility>

#include "vobsub/PackLayout.h"

namespace braidwell::edits {

RetimingEditor::RetimingEditor(std::vector<vobsub::TimestampRef> refs, const TimeMap& map)
    : refs_(std::move(refs)), map_(map) {
  StartFeed();
}

void RetimingEditor::StartFeed() {
  feed_ = std::make_unique<vobsub::PairUnitFeed>(
      refs_, [this](const vobsub::GatheredUnit& unit, std::size_t ref) { Move(unit, ref); },
      vobsub::UnitBytes::kHeadAndControls);
}

void RetimingEditor::Edit(std::span<std::uint8_t> piece, std::int64_t input_offset,
                          std::vector<subdata::BytePatch>& later) {
  piece_ = piece;
  piece_at_ = input_offset;
  later_ = &later;
  for (std::size_t pack = 0; pack + vobsub::kPackSize <= piece.size(); pack += vobsub::kPackSize) {
    feed_->Take(input_offset + static_cast<std::int64_t>(pack),
                piece.subspan(pack, vobsub::kPackSize));
  }
  end_ = input_offset + static_cast<std::int64_t>(piece.size());
}

std::shared_ptr<subdata::PieceEditor> RetimingEditor::Split(std::int64_t input_offset) {
  std::vector<vobsub::TimestampRef> before;
  std::vector<vobsub::TimestampRef> after;
  for (const vobsub::TimestampRef& ref : refs_) {
    (ref.filepos < input_offset ? before : after).push_back(ref);
  }
  refs_ = std::move(before);
  StartFeed();
  auto part = std::make_shared<RetimingEditor>(std::move(after), map_);
  parts_.push_back(part);
  return part;
}

void RetimingEditor::Finish(const ReadAt& read_at, std::vector<subdata::BytePatch>& later) {
  piece_ = {};
  later_ = &later;
  // A picture still open runs on into the packs after the part: read them
  // (other pictures' packs among them, which it passes by) until it ends.
  std::vector<std::uint8_t> pack(vobsub::kPackSize);
  while (feed_->AnyOpen()) {
    const std::size_t read = read_at(pack, end_);
    if (read == 0) break;
    feed_->Take(end_, std::span(pack).first(read));
    end_ += static_cast<std::int64_t>(read);
    if (read < pack.size()) break;
  }
  feed_->Finish();
}

void RetimingEditor::Move(const vobsub::GatheredUnit& unit, std::size_t ref) {
  const Picture picture = ReadPicture(unit, scratch_, layout_);
  if (!picture.readable) return;
  moved_fileposes_.push_back(refs_[ref].filepos);
  patches_.clear();
  MovePicture(picture, map_, NamingTime(picture, refs_[ref].time), patches_);
  ++moved_;
  bytes_changed_ += static_cast<std::int64_t>(patches_.size());
  // The picture ends in this piece; it may have begun in one already written.
  for (const subdata::BytePatch& patch : patches_) {
    const std::int64_t within = patch.offset - piece_at_;
    if (within >= 0 && within < static_cast<std::int64_t>(piece_.size())) {
      piece_[static_cast<std::size_t>(within)] = patch.value;
    } else {
      later_->push_back(patch);
    }
  }
}

int RetimingEditor::PicturesMoved() const {
  int moved = moved_;
  for (const auto& part : parts_) moved += part->PicturesMoved();
  return moved;
}

std::int64_t RetimingEditor::BytesChanged() const {
  std::int64_t changed = bytes_changed_;
  for (const auto& part : parts_) changed += part->BytesChanged();
  return changed;
}

std::vector<int> RetimingEditor::UnreadableLines() const {
  // Pictures of streams that take turns may end out of file order.
  std::span<const std::uint32_t> moved = moved_fileposes_;
  std::vector<std::uint32_t> sorted;
  if (!std::is_sorted(moved.begin(), moved.end())) {
    sorted = moved_fileposes_;
    std::sort(sorted.begin(), sorted.end());
    moved = sorted;
  }
  std::vector<int> lines;
  for (const vobsub::TimestampRef& ref : refs_) {
    if (!std::binary_search(moved.begin(), moved.end(), ref.filepos)) lines.push_back(ref.line);
  }
  for (const auto& part : parts_) {
    const std::vector<int> theirs = part->UnreadableLines();
    lines.insert(lines.end(), theirs.begin(), theirs.end());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace braidwell::edits
