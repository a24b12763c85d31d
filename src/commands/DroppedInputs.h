// What a drop on the main window brings to the input list: index files, the
// index files of a folder, the index of a .sub.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace braidwell::commands {

struct DroppedInputs {
  std::vector<std::string> indexes;  // to load, in the order found
  std::vector<std::string> notes;    // what could not be loaded, one sentence each

  [[nodiscard]] bool Empty() const noexcept { return indexes.empty() && notes.empty(); }
};

// True for a path whose last four characters are ".idx" or ".sub" in any case.
[[nodiscard]] bool IsIndexName(const std::string& path);
[[nodiscard]] bool IsSubName(const std::string& path);

// The index files that dropped `paths` stand for, in their order: an .idx
// file itself; a folder's .idx files (not those of its subfolders) in name
// order; for a .sub, the index beside it of the same name (".idx" in any
// case). An index reached twice (a pair's .idx and .sub) comes once. A folder
// without an index and a .sub without one each get a note; anything else is
// left out without one. Throws nothing.
[[nodiscard]] DroppedInputs IndexesOfDrop(std::span<const std::string> paths);

}  // namespace braidwell::commands
