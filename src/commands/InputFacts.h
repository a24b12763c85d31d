// What an input of the list is, as its row in the window shows it: its streams
// with their languages and counts, and what is wrong with it beside the others.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vobsub/IndexFields.h"

namespace braidwell::commands {

struct StreamFacts {
  std::string language;       // the code on its id line
  std::string language_name;  // "English"; empty for a code the table lacks
  int subtitles = 0;          // its timestamp lines
  int forced = 0;             // its pictures that start forced; 0 without a .sub
};

// One input as read once, off the window's thread.
struct InputFacts {
  std::string idx_path;
  bool sub_found = false;  // its .sub, in any letter case, is a regular file
  std::optional<vobsub::FrameSize> frame_size;
  std::optional<std::vector<std::string>> palette;  // the index's 16 colours as written
  std::vector<StreamFacts> streams;
  std::vector<std::int64_t> times;  // of every timestamp line whose time parses, in ms
  std::string failure;              // the report of a file that could not be read; empty when read
};

// Reads the index at `idx_path` and, when it is there, its .sub (the pictures,
// for the forced counts). Throws nothing: a file that cannot be read becomes
// `failure`, with what was read before it.
[[nodiscard]] InputFacts ReadInputFacts(const std::string& idx_path);

// A row of the input list as both windows show it.
struct InputRow {
  std::string text;     // the file name first, then its streams; the marks in front
  std::string tooltip;  // the whole path, what the marks mean, one per line
  bool leads = false;   // the first row: it names the output and gives the header
  bool marked = false;  // something is wrong with the input
};

// The rows of a list of `paths`, in order; `facts` holds what has been read
// of each (nothing: not yet). The first row leads ("[First] " in front); a
// row is marked ("(!) " in front, the reasons at its end) when its .sub is
// missing, its file cannot be read, its path stands earlier in the list, or
// its frame size or colours differ from the first input's.
// `summaries` holds the short text of each input's edits (EditsSummary), shown
// after its streams as "edits: ..."; an empty one, or none, shows nothing.
[[nodiscard]] std::vector<InputRow> InputRows(std::span<const std::string> paths,
                                              std::span<const std::optional<InputFacts>> facts,
                                              std::span<const std::string> summaries = {});

// True when the two paths name the same file as far as their text tells:
// the same once "." and ".." parts and doubled separators are resolved (on
// Windows, whatever the letter case and the kind of separator).
[[nodiscard]] bool SamePath(const std::string& a, const std::string& b);

}  // namespace braidwell::commands
