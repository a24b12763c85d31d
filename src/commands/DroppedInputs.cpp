// Dropped folders and .sub files turned into index files.
#include "commands/DroppedInputs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "commands/InputFacts.h"
#include "io/File.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "vobsub/Ascii.h"

namespace braidwell::commands {
namespace {

// Only the characters of `text` are lowered, so `ending` must be given in lower case, as ".idx"
// and ".sub" are.
bool EndsInAnyCase(std::string_view text, std::string_view ending) {
  // Without this test the iterator below would start before the beginning of a shorter text.
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(),
                    text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char wanted, char c) { return wanted == vobsub::ToLower(c); });
}

// `folder` with the separator that ends it.
std::string WithSeparator(std::string folder) {
  if (folder.empty() || !EndsFolder(folder.back())) folder += kPreferredSeparator;
  return folder;
}

std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be listed gives no names, so the callers treat it like an empty one.
  if (sys::ListFolder(folder.c_str(), names) != 0) return {};
  // The sort makes the result independent of the order the system lists in. It goes by bytes, so
  // "B.idx" comes before "a.idx".
  std::sort(names.begin(), names.end());
  return names;
}

// The index beside `sub_path`: the exact name first, then one differing in
// the case of its extension only.
std::optional<std::string> IndexOfSub(const std::string& sub_path) {
  // IndexesOfDrop calls this only for a path that passed IsSubName, so there are four characters
  // to cut.
  const std::string stem = sub_path.substr(0, sub_path.size() - 4);
  if (RegularFileExists(stem + ".idx")) return stem + ".idx";
  const std::string folder = FolderPart(sub_path);
  const std::string base = stem.substr(folder.size());
  for (const std::string& name : SortedNames(folder.empty() ? "." : folder)) {
    // Together the name tests leave just the base and its extension: for "film.sub" they take
    // "film.IDX" but not "film.en.idx", which has 11 characters instead of 8.
    if (name.size() == base.size() + 4 && name.starts_with(base) && IsIndexName(name) &&
        RegularFileExists(folder + name)) {
      return folder + name;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsIndexName(const std::string& path) { return EndsInAnyCase(path, ".idx"); }

bool IsSubName(const std::string& path) { return EndsInAnyCase(path, ".sub"); }

DroppedInputs IndexesOfDrop(std::span<const std::string> paths) {
  DroppedInputs dropped;
  // A pair's .idx and .sub dropped together bring it once.
  const auto add = [&](const std::string& index) {
    // The spelling that came first stays; a later path that SamePath finds equal is dropped
    // without a note.
    if (std::none_of(dropped.indexes.begin(), dropped.indexes.end(),
                     [&](const std::string& earlier) { return SamePath(earlier, index); })) {
      dropped.indexes.push_back(index);
    }
  };
  for (const std::string& path : paths) {
    // The folder test comes before the name tests, so a folder called "x.idx" is searched instead
    // of being added as an index. A path without file information is still judged by its name.
    const std::optional<sys::FileInfo> info = sys::Stat(path.c_str());
    if (info && info->folder) {
      const std::string folder = WithSeparator(path);
      const std::size_t before = dropped.indexes.size();
      for (const std::string& name : SortedNames(folder)) {
        if (IsIndexName(name) && RegularFileExists(folder + name)) add(folder + name);
      }
      if (dropped.indexes.size() == before) {
        dropped.notes.push_back("The folder " + path + " holds no .idx file.");
      }
    } else if (IsIndexName(path)) {
      add(path);
    } else if (IsSubName(path)) {
      if (const auto index = IndexOfSub(path)) {
        add(*index);
      } else {
        dropped.notes.push_back("The file " + path + " has no .idx beside it.");
      }
    }
  }
  return dropped;
}

}  // namespace braidwell::commands
