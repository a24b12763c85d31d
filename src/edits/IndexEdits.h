// One input's index with its streams' edits written into its lines (languages,
// names, the subtitles' new times), and which merged stream becomes the default.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "edits/InputEdits.h"
#include "vobsub/IndexLines.h"

namespace braidwell::edits {

// Per timestamp line of an index (a line that begins with "timestamp:", counted
// in line order over the whole index): its new time in milliseconds, or
// nothing when its subtitle is dropped.
using NewTime = std::optional<std::int64_t>;
// Per timestamp line likewise: its new filepos, or nothing to keep its own.
using NewFilepos = std::optional<std::uint32_t>;

// The index `input` edited, the same path, to be merged as the input itself is.
// Lines are read as LineReader reads them (up to a Ctrl-Z that begins a line;
// stray CRs left out of the tests); every byte that no edit concerns stays as
// it was, each line's end (CR LF, LF or none) included. The streams are counted
// from 0 by their id lines ("id: "):
//   - a stream's language (the last LanguageEdit for it or for every stream)
//     replaces the code of its id line (LanguageCode), the rest of the line kept;
//   - a stream's name (the last NameEdit likewise) becomes "alt: " + name: it
//     replaces the stream's first alt line (IsAltLine, any spelling) and its
//     further alt lines go, or, when the stream has none, is added right after
//     its id line with that line's end (the index's first line end when the id
//     line ends the file);
//   - with a frame, the header's first size: line (before any id line) says
//     it: "size: WxH";
//   - with `new_times` (one per timestamp line, else std::invalid_argument),
//     a dropped line goes with its line end, and a kept line's time (as
//     ReadTime reads it after "timestamp:" and blanks) is written as FormatTime
//     writes it, HH:MM:SS:mmm, a time below zero as 00:00:00:000. A line whose
//     time does not parse or stays the same is kept whole. A stream's delay: lines stay, so a merge
//     still adds them to the new times.
[[nodiscard]] vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits);
[[nodiscard]] vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits,
                                          std::span<const NewTime> new_times);
// The same, and with `new_fileposes` (none, or one per timestamp line, else
// std::invalid_argument) a kept line's filepos digits (as ParseTimestampLine
// finds them) become the new filepos as nine lower-case hexadecimal digits;
// a line whose filepos does not parse, or stays the same, keeps its own.
[[nodiscard]] vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits,
                                          std::span<const NewTime> new_times,
                                          std::span<const NewFilepos> new_fileposes);

// The merged stream that becomes the default (the merged header's langidx:),
// counted from 0 over all merged streams: the default_stream of the first
// input, in list order, that has one, after the streams of the inputs before
// it (`stream_counts`, one per input, as `inputs`). Nothing when no input asks,
// and the merged header keeps the langidx: the merge gives it.
[[nodiscard]] std::optional<int> MergedDefaultStream(std::span<const InputEdits> inputs,
                                                     std::span<const int> stream_counts);

}  // namespace braidwell::edits
