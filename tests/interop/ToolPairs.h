// Pairs written by other tools of the field, the way their users make them:
// a pair's pictures muxed into a VOB by ffmpeg, a pair taken out of a program
// stream by mencoder.
#pragma once

#include <string>

namespace braidwell::interop {

// Muxes the subtitles of the pair at `idx` into the VOB `vob` beside `seconds`
// of black 720x576 MPEG-2 video, as ffmpeg does it. Returns ffmpeg's exit code.
[[nodiscard]] int MuxPairIntoVob(const std::string& idx, int seconds, const std::string& vob);

// Writes `base`.idx and `base`.sub from the first subpicture stream of the
// program stream `mpeg` (a VOB, or an MPEG that spumux wrote), its stream
// named `language`, as mencoder does it. Returns mencoder's exit code.
[[nodiscard]] int WriteMencoderPair(const std::string& mpeg, const std::string& base,
                                    const std::string& language);

}  // namespace braidwell::interop
