// The messages with which the commands refuse to run, and the status line of
// the list commands.
#pragma once

#include <string>

#include "core/Limits.h"

namespace braidwell {

inline constexpr char kSelectTwoMessage[] =
    "Please select two or more vobsubs\r[idx/sub must have the same name!]";
// An edit (MuxJob::kEdit) is of one pair, and of one that has a stream.
inline constexpr char kSelectOneMessage[] = "Please select one vobsub to edit";
inline constexpr char kNoStreamMessage[] = "The vobsub has no subtitle stream to edit.";
inline constexpr char kTooManyStreamsMessage[] = "The number of total vobsubs is bigger than 99 !";
inline constexpr char kTooLargeMessage[] = "The merged subtitle data would exceed 2 GiB.";
inline constexpr char kArgumentCountMessage[] = "Load from 2 to 99 vobsub files";
inline constexpr char kLoadCountMessage[] = "Please load from 1 up to 99 vobsub files.";
inline constexpr char kLoadStreamsMessage[] = "The total subtitles are more than 99.";

// "Total vobsub files loaded : <files> - total subtitles : <streams>/99".
[[nodiscard]] inline std::string ListStatusText(int files, int streams) {
  return "Total vobsub files loaded : " + std::to_string(files) +
         " - total subtitles : " + std::to_string(streams) + "/" + std::to_string(kMaxStreams);
}

// Warnings: what the user must know of a mux that still succeeds. The console
// program prints each as a line of its own, the window adds them to its final
// message.
[[nodiscard]] inline std::string SkippedArgumentWarning(const std::string& argument) {
  return argument + ": no such file, skipped";
}
[[nodiscard]] inline std::string StreamLimitWarning(int streams) {
  return "the merged pair has " + std::to_string(streams) + " streams: players show at most " +
         std::to_string(kStreamWarningLimit) + ", and ffmpeg refuses the whole pair";
}
// For an input whose index declares no stream: its .sub is copied, but no
// line of the merged index points into it.
[[nodiscard]] inline std::string NoStreamWarning(const std::string& path) {
  return path +
         ": its index declares no stream (no \"id:\" line with \"index:\"), so the merged pair "
         "shows nothing of it";
}
// For a later input whose custom colours are on and differ from the first input's.
[[nodiscard]] inline std::string CustomColoursWarning(const std::string& path) {
  return path +
         ": its custom colours are on and differ from the first input's; a pair holds one "
         "\"custom colors:\" line, so the merged pair has the first input's";
}
// For an input whose palette, frame size or both differ from the first input's;
// `fit_asked`: its frame was to be fitted (but could not be), so no hint to it.
[[nodiscard]] inline std::string PictureSettingsWarning(const std::string& path, bool palette,
                                                        bool size, bool fit_asked = false) {
  const std::string what = palette && size ? "palette and frame size differ"
                           : palette       ? "palette differs"
                                           : "frame size differs";
  return path + ": its " + what +
         " from the first input's; the merged pair shows it with the first input's colours and "
         "frame size" +
         (size && !fit_asked ? " (braidwell-mux --fit-frame moves its subtitles into that frame)"
                             : "");
}

}  // namespace braidwell
