// The edit dialog of one input, without a toolkit: its fields as the user
// fills them in, read into the edits the console options make, and what the
// edits do to the input's times, for the dialog and the input's row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/InputFacts.h"
#include "edits/InputEdits.h"

namespace braidwell::commands {

// One stream's own language and name, where an input has several: applied
// after the fields for every stream, as --language S:CODE and --name S:TEXT.
struct StreamFields {
  std::string language;
  std::string name;
};

// What the dialog's fields hold; an empty text asks for no change. Each text
// is written as the console option of the same job takes its value.
struct EditFields {
  std::string language;               // a code or an English name, for every stream (--language)
  std::string name;                   // every stream's name (--name)
  bool make_default = false;          // its first stream becomes the merged default (--default)
  std::vector<StreamFields> streams;  // by stream number, from 0; fewer than the input's is fine
  // The stream that becomes the merged default (--default S); it wins over make_default.
  std::optional<int> default_stream;
  // Its times found from the first input's (--align): not with shift, frame rate or sync points.
  bool align = false;
  std::string shift;     // "-0.8s", "+1:02.5" (--shift)
  std::string fps_from;  // "25", "pal", "23.976" ... with fps_to (--fps FROM:TO)
  std::string fps_to;
  std::string sync_first;  // "OLD=NEW" (--sync), up to two
  std::string sync_second;
  edits::ForcedSubtitles forced = edits::ForcedSubtitles::kAll;
  // Its pictures moved into the first input's frame, given as `first_frame`.
  bool fit_frame = false;
};

// The frame-rate presets of the dialog: a name and its From and To.
struct FrameRatePreset {
  const char* name;
  const char* from;
  const char* to;
};
inline constexpr FrameRatePreset kFrameRatePresets[] = {
    {"PAL speed-up 23.976 -> 25", "23.976", "25"},
    {"PAL slow-down 25 -> 23.976", "25", "23.976"},
};

// The edits the fields ask for, read by the console options' own reader
// (EditOptions), with its checks and messages: throws edits::EditOptionError
// (a bad value, --shift with --sync) or EditError (a time map that cannot be
// made, such as two sync points that would reverse the subtitles).
// `first_frame` is the first input's frame, for fit_frame.
[[nodiscard]] edits::InputEdits EditsOfFields(const EditFields& fields,
                                              const std::optional<vobsub::FrameSize>& first_frame);

// `fields` as a dialog takes them: with the alignment chosen, the shift, the
// frame rates and the sync points it turns off ask for nothing, whatever
// their boxes still hold; otherwise as they are.
[[nodiscard]] EditFields FieldsInForce(EditFields fields);

// The fields that give `edits` back (an edit made by EditsOfFields), for a
// dialog opened on an input already edited.
[[nodiscard]] EditFields FieldsOfEdits(const edits::InputEdits& edits);

// `fields` with a sync point whose old time is `old_ms` ("00:01:02.500="),
// the new time left to the user: in the first sync field that is empty, else
// in the second. The alignment is turned off, as it cannot go with a sync point.
[[nodiscard]] EditFields WithSyncPoint(EditFields fields, std::int64_t old_ms);

// The edits in short, as the input's row shows them: "-0.800 s, 25 -> 23.976,
// forced only"; empty for no edit.
[[nodiscard]] std::string EditsSummary(const edits::InputEdits& edits);

// What the edits do to the input's times: its first and last subtitle before
// and after ("00:00:01.000 -> 00:00:00.200"), and how many subtitles go
// (moved before 00:00:00, or left out by the forced choice), then, for an
// alignment, that its times are found when muxed. One line each.
[[nodiscard]] std::string EditsPreview(const InputFacts& input, const edits::InputEdits& edits);

}  // namespace braidwell::commands
