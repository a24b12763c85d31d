// The staged mux, the reference the engine's mux is held to: every .sub
// copied as it is, then the merged index written from the files, then the
// merged .sub read back and renumbered in place, then its pictures read back,
// their colour bytes rewritten in place and the palette line of the finished
// index rewritten. It shows the window what the engine's mux shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "core/Window.h"
#include "index/AppendStreamBlocks.h"
#include "mux/Outcomes.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::testing {

// The mux command of the engine, on `inputs` (whose start the rules allow),
// done the staged way: the same outputs beside the first input, window calls
// and outcome.
[[nodiscard]] MuxOutcome StagedMux(const std::vector<std::string>& inputs, Window& window,
                                   bool keep_first_palette);

// The index stages over files: the header of `input_path` written to a new
// `merged_path`, and the streams of `input_path` appended to it.
void WriteIndexHeaderFile(const std::string& input_path, const std::string& merged_path,
                          Progress& progress);
[[nodiscard]] std::vector<index::AppendedStream> AppendStreamBlocksFile(
    const std::string& input_path, const std::string& merged_path, int streams_before,
    std::int32_t start_offset, Progress& progress);

// Fills `numbers_present` of every input with two or more streams from the
// valid packs of its span in the .sub file at `path`.
void GatherSubstreamsPresent(const std::string& path, std::span<vobsub::InputSpan> inputs,
                             Progress& progress);
// Rewrites in place, in the .sub file at `path`, the substream number of every
// valid pack that lies whole inside a run of `plan`, as NumberUnder says.
void ApplySubstreamPlan(const std::string& path, const vobsub::SubstreamPlan& plan,
                        Progress& progress);

}  // namespace braidwell::testing
