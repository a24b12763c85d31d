// The messages with which the commands refuse to run.
#pragma once

namespace braidwell {

inline constexpr char kSelectTwoMessage[] =
    "Please select two or more vobsubs\r[idx/sub must have the same name!]";
inline constexpr char kTooManyStreamsMessage[] = "The number of total vobsubs is bigger than 99 !";
inline constexpr char kTooLargeMessage[] = "The merged subtitle data would exceed 2 GiB.";
inline constexpr char kArgumentCountMessage[] = "Load from 2 to 99 vobsub files";
inline constexpr char kLoadCountMessage[] = "Please load from 1 up to 99 vobsub files.";
inline constexpr char kLoadStreamsMessage[] = "The total subtitles are more than 99.";

}  // namespace braidwell
