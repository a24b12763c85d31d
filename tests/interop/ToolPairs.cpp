// Pairs written by ffmpeg and mencoder for the interoperability tests.
#include "ToolPairs.h"

#include "RunProgram.h"

namespace braidwell::interop {

int MuxPairIntoVob(const std::string& idx, int seconds, const std::string& vob) {
  const std::string video = "color=black:s=720x576:r=25:d=" + std::to_string(seconds);
  return RunProgram({"ffmpeg", "-v",         "error", "-y",   "-f",  "lavfi", "-i",
                     video,    "-i",         idx,     "-map", "0:v", "-map",  "1:s",
                     "-c:v",   "mpeg2video", "-c:s",  "copy", "-f",  "vob",   vob})
      .exit_code;
}

int WriteMencoderPair(const std::string& mpeg, const std::string& base,
                      const std::string& language) {
  // mencoder must write a video to read the subpictures; it is thrown away.
  return RunProgram({"mencoder", "-really-quiet", mpeg, "-sid", "0", "-vobsubout", base,
                     "-vobsuboutindex", "0", "-vobsuboutid", language, "-ovc", "copy", "-nosound",
                     "-o", base + ".discard.avi"})
      .exit_code;
}

}  // namespace braidwell::interop
