// What braidwell-mux and braidwell-edit share: the rule for the output's name
// and the run of the engine's mux command from a console to an exit status.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ConsoleWindow.h"
#include "cli/Options.h"
#include "mux/Engine.h"

namespace braidwell::cli {

// Whether `path` ends in ".idx" in any letter case: the output's name is the
// user's own, so -o takes any.
[[nodiscard]] bool EndsInIdx(const std::string& path);

// The options a program knows: `own`, then the edits of an input
// (--language, --name, --default, --shift, --fps, --sync, --forced-only,
// --no-forced, --align, --align-to), which edits::EditOptions reads.
[[nodiscard]] std::vector<KnownOption> WithEditOptions(std::span<const KnownOption> own);

// The stream number of --align-to-stream: decimal digits, below kMaxStreams.
[[nodiscard]] std::optional<int> StreamNumber(std::string_view value);
// The start of the usage error for any other value, which follows it.
inline constexpr std::string_view kNotAStream = "--align-to-stream needs a stream number, not ";

// Runs `command`, which runs the mux command of `engine` (whose window is
// `window`), and returns the program's exit status. After an outcome: its
// edit reports, then its warnings, through `window`; when it is done and wrote them, the
// outputs' names on `out`, .sub then .idx; then 0, 1 or 2 (ExitStatus). When
// `command` returns nothing (nothing to do), `usage` on `err` and 1. When
// SIGINT or SIGTERM came (held back by the caller), 128 + its number, with
// nothing of the run left behind: outputs that got their names are removed.
[[nodiscard]] int RunMuxCommand(Engine& engine, ConsoleWindow& window,
                                const std::function<std::optional<MuxOutcome>()>& command,
                                std::ostream& out, std::ostream& err, std::string_view usage);

}  // namespace braidwell::cli
