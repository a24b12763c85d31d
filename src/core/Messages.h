// The messages with which the commands refuse to run, and the status line of
// the list commands.
#pragma once

#include <string>

#include "core/Limits.h"

namespace braidwell {

inline constexpr char kSelectTwoMessage[] =
    "Please select two or more vobsubs\r[idx/sub must have the same name!]";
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

}  // namespace braidwell
