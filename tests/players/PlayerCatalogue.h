// Pairs judged in ffmpeg, mplayer and VLC: faults and odd-but-sound layouts,
// each a three-subtitle sample pair with a few bytes changed.
#pragma once

#include <string>
#include <vector>

namespace braidwell::players {

struct CatalogueCase {
  std::string name;  // a stable key: the first column of catalogue.tsv
  std::string idx_name = "P.idx";
  std::string sub_name = "P.sub";
  std::string idx;
  std::string sub;
  // The stream the players are asked to show, counted from 0; -1: the one
  // they choose by default.
  int stream = 0;
  // How much later than the clean pair's the subtitles are meant to show
  // (the delay lines' sum in the stream's own section).
  int shift_ms = 0;
  // Where the fault lies, as the check names it: "line N" of the index,
  // "offset 0xN" of the .sub, "names" for the file names; empty for a
  // sound pair.
  std::string where;
};

// Every case, the clean pairs first ("clean", "clean-two-streams" shown at
// stream 1, "clean-two-streams-first" at stream 0). Throws only when memory
// runs out.
[[nodiscard]] std::vector<CatalogueCase> PlayerCatalogue();

// The clean pair a case is judged against: one of the two-stream pairs (at
// the case's stream) for a case of two streams, otherwise "clean".
[[nodiscard]] std::string BaselineOf(const CatalogueCase& c);

}  // namespace braidwell::players
