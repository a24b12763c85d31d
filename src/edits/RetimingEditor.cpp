/*
 * Re-times the pictures of a .sub as it passes through in pieces. Edit feeds whole packs to a unit
 * feed, which calls Move for a gathered picture; Move patches the current piece in place and hands
 * bytes outside it to the `later` list. Split gives the lines from an offset on to a new editor
 * and drops the feed, so it belongs before the first Edit. Finish comes last and reads on past the
 * end for pictures still open. The totals add up an editor and the parts split from it.
 */
#include "edits/RetimingEditor.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "vobsub/PackLayout.h"

namespace braidwell::edits {

RetimingEditor::RetimingEditor(std::vector<vobsub::TimestampRef> refs, const TimeMap& map)
    : RetimingEditor(std::make_shared<const std::vector<vobsub::TimestampRef>>(std::move(refs)),
                     map) {}

// `refs_` views the vector that `lines_` keeps alive, so `lines_` must be initialised first, which
// follows the members' order in the class.
RetimingEditor::RetimingEditor(Lines lines, const TimeMap& map)
    : lines_(std::move(lines)), refs_(*lines_), map_(map) {}

RetimingEditor::RetimingEditor(Lines lines, std::span<const vobsub::TimestampRef> refs,
                               const TimeMap& map)
    : lines_(std::move(lines)), refs_(refs), map_(map) {}

// Built on first use, since Split may still narrow `refs_`. The callback holds `this`, so the
// editor must stay at its address while the feed lives.
vobsub::PairUnitFeed& RetimingEditor::Feed() {
  if (!feed_) {
    feed_ = std::make_unique<vobsub::PairUnitFeed>(
        refs_, [this](const vobsub::GatheredUnit& unit, std::size_t ref) { Move(unit, ref); },
        vobsub::UnitBytes::kHeadAndControls);
  }
  return *feed_;
}

void RetimingEditor::Edit(std::span<std::uint8_t> piece, std::int64_t input_offset,
                          std::vector<subdata::BytePatch>& later) {
  // Move runs from inside the feed and reads these three members, so they are set before any pack
  // is taken.
  piece_ = piece;
  piece_at_ = input_offset;
  later_ = &later;
  vobsub::PairUnitFeed& feed = Feed();
  for (std::size_t pack = 0; pack + vobsub::kPackSize <= piece.size(); pack += vobsub::kPackSize) {
    feed.Take(input_offset + static_cast<std::int64_t>(pack),
              piece.subspan(pack, vobsub::kPackSize));
  }
  end_ = input_offset + static_cast<std::int64_t>(piece.size());
}

// A line exactly at the offset goes to the part: with fileposes 0, 4096 and 8192, a split at 4096
// keeps one line here and gives away two.
std::shared_ptr<subdata::PieceEditor> RetimingEditor::Split(std::int64_t input_offset) {
  const auto before_split = [input_offset](const vobsub::TimestampRef& ref) {
    return ref.filepos < input_offset;
  };
  std::shared_ptr<RetimingEditor> part;
  // The lines usually come in filepos order: then the part's are the tail of
  // the same lines, and nothing is copied.
  if (std::is_partitioned(refs_.begin(), refs_.end(), before_split)) {
    const auto first_after = std::partition_point(refs_.begin(), refs_.end(), before_split);
    const auto kept = static_cast<std::size_t>(first_after - refs_.begin());
    part = std::make_shared<RetimingEditor>(lines_, refs_.subspan(kept), map_);
    refs_ = refs_.first(kept);
  } else {
    std::vector<vobsub::TimestampRef> before;
    std::vector<vobsub::TimestampRef> after;
    for (const vobsub::TimestampRef& ref : refs_) {
      (before_split(ref) ? before : after).push_back(ref);
    }
    part = std::make_shared<RetimingEditor>(std::move(after), map_);
    lines_ = std::make_shared<const std::vector<vobsub::TimestampRef>>(std::move(before));
    // The assignment above may free the old vector, so the view has to be pointed at the new one.
    refs_ = *lines_;
  }
  feed_.reset();  // it would feed on the lines given away
  parts_.push_back(part);
  return part;
}

void RetimingEditor::Finish(const ReadAt& read_at, std::vector<subdata::BytePatch>& later) {
  // With no current piece, Move sends every patch to `later`.
  piece_ = {};
  later_ = &later;
  // A picture still open runs on into the packs after the part: read them
  // (other pictures' packs among them, which it passes by) until it ends.
  vobsub::PairUnitFeed& feed = Feed();
  std::vector<std::uint8_t> pack(vobsub::kPackSize);
  while (feed.AnyOpen()) {
    const std::size_t read = read_at(pack, end_);
    if (read == 0) break;
    feed.Take(end_, std::span(pack).first(read));
    end_ += static_cast<std::int64_t>(read);
    // A short read means the file has ended; its bytes were still fed.
    if (read < pack.size()) break;
  }
  feed.Finish();
}

void RetimingEditor::Move(const vobsub::GatheredUnit& unit, std::size_t ref) {
  const Picture picture = ReadPicture(unit, scratch_, layout_);
  if (!picture.readable) return;
  // Sized late, when `refs_` has its final extent; lines of unreadable pictures stay unmarked for
  // UnreadableLines.
  if (moved_lines_.empty()) moved_lines_.resize(refs_.size());
  moved_lines_[ref] = true;
  patches_.clear();
  MovePicture(picture, map_, NamingTime(picture, refs_[ref].time), patches_);
  ++moved_;
  bytes_changed_ += static_cast<std::int64_t>(patches_.size());
  // The picture ends in this piece; it may have begun in one already written.
  for (const subdata::BytePatch& patch : patches_) {
    // For a 2048-byte piece at 4096, a patch at 4100 lands at index 4, while one at 4000 gives -96
    // and is deferred.
    const std::int64_t within = patch.offset - piece_at_;
    if (within >= 0 && within < static_cast<std::int64_t>(piece_.size())) {
      piece_[static_cast<std::size_t>(within)] = patch.value;
    } else {
      later_->push_back(patch);
    }
  }
}

// Recurses through parts split from parts; a part still being edited would give only a partial
// count.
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
  std::vector<int> lines;
  // A line whose picture was not moved may share its filepos with one whose
  // was (the picture is moved once): only then are the fileposes looked up.
  std::vector<std::uint32_t> moved;
  bool moved_known = false;
  for (std::size_t ref = 0; ref < refs_.size(); ++ref) {
    // When nothing was moved `moved_lines_` is empty, so the size test lets every line through to
    // the lookup.
    if (ref < moved_lines_.size() && moved_lines_[ref]) continue;
    if (!moved_known) {
      for (std::size_t other = 0; other < moved_lines_.size(); ++other) {
        if (moved_lines_[other]) moved.push_back(refs_[other].filepos);
      }
      std::sort(moved.begin(), moved.end());
      moved_known = true;
    }
    if (!std::binary_search(moved.begin(), moved.end(), refs_[ref].filepos)) {
      lines.push_back(refs_[ref].line);
    }
  }
  for (const auto& part : parts_) {
    const std::vector<int> theirs = part->UnreadableLines();
    lines.insert(lines.end(), theirs.begin(), theirs.end());
  }
  // Split divides by filepos, not line number, so the joined lists need sorting.
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace braidwell::edits
