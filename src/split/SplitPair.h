// The split: takes a pair apart into one one-language pair per stream.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace braidwell::split {

struct SplitRequest {
  std::string idx_path;
  std::string sub_path;
  std::optional<int> stream;            // only this stream, counted from 0
  std::optional<std::string> language;  // only the streams of this language code
  std::optional<std::string> folder;    // where the outputs go; beside the index when unset
  bool forced_only = false;             // each output keeps only its stream's forced subtitles
};

struct SplitResult {
  std::vector<std::string> written;   // per stream, its .sub then its .idx
  std::vector<std::string> warnings;  // index lines kept as they were or left out, and why
  // The streams asked for that got no pair: "<idx>: stream N (LANG) has no
  // forced subtitle", in stream order.
  std::vector<std::string> not_written;
};

// A split refused for a reason the user can act on: no such stream, or an
// output name that is taken, before the split or while it runs. Nothing is
// left written.
class SplitRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The output pair of a stream is <base>.<lang>.idx and .sub, where <base> is
// the index's path without its last four characters (in `folder` when one is
// given) and <lang> the stream's language code ("und" when the code is not
// 1 to 8 letters and digits); when two streams of the pair share a code, both names
// carry the stream's number too: <base>.<lang>.<N>.idx.
//
// The .sub of a stream holds the packs that belong to it (see PackOwners), in
// their order, byte for byte, except that a subtitle pack's substream number
// becomes 0x20. The .idx holds the pair's header, its langidx line written
// as "langidx: 0" (added at the header's end when it has none), then the
// stream's introduction and section as they stand, the id line declaring
// index 0 and every filepos moved to where its pack now lies. A timestamp
// line whose filepos does not parse or lies in no pack of the stream is kept
// as it was, with a warning. Lines end in CR LF.
//
// With `forced_only`, each output keeps only the forced subtitles of its
// stream (those whose control sequences start them with command 0x00), as
// braidwell-mux --forced-only decides them (PlanSubtitleTimes): the other
// subtitles' timestamp lines are left out of its .idx and their packs (those
// no forced subtitle uses) out of its .sub, the fileposes after them moving
// down. A timestamp line whose filepos does not parse is left out too, with a
// warning, as its subtitle cannot be told forced. The outputs are named
// <base>.<lang>.forced.idx (<base>.<lang>.<N>.forced.idx), and a stream
// without a forced subtitle gets no pair but a line in `not_written`; when no
// stream asked for has one, nothing is written and `written` is empty.
//
// Reads the index twice and the .sub once: its packs are copied by the owners
// the fileposes suggest while their numbers are learned, and copied once more
// only when the owners those numbers give differ (with `forced_only`, the
// heads and control sequences of its pictures are read before). A large .sub is copied on
// two threads, which write the indexes meanwhile. The outputs are
// written as PendingOutputs makes them (without a name, or under hidden
// temporary names) and named only when all are complete; they never replace
// a file.
//
// Throws SplitRefusal (also for an output name taken while the split runs);
// IoError for a file that cannot be read or written (the output's final name
// for an output).
[[nodiscard]] SplitResult SplitPair(const SplitRequest& request);

}  // namespace braidwell::split
