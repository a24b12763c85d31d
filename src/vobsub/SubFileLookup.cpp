/*
 * Looks for an index's .sub under its exact name first, and lists the folder only when that fails.
 * Each failure falls back to the exact name, so a caller gets a path that may not exist.
 */
#include "vobsub/SubFileLookup.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/MuxTables.h"
#include "io/File.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "vobsub/Ascii.h"

namespace braidwell::vobsub {
namespace {

constexpr std::string_view kSubExtension = ".sub";

// True when `name` is `base` followed by ".sub" in any letter case.
bool IsSubNameOf(std::string_view name, std::string_view base) {
  // The base must match in letter case too; the length test keeps substr within the name.
  if (name.size() != base.size() + kSubExtension.size() || !name.starts_with(base)) return false;
  const std::string_view extension = name.substr(base.size());
  return std::equal(extension.begin(), extension.end(), kSubExtension.begin(),
                    [](char a, char b) { return ToLower(a) == b; });
}

}  // namespace

std::string FindSubPath(const std::string& idx_path) {
  const std::string exact = SubPathFor(idx_path);
  if (RegularFileExists(exact)) return exact;

  // For "/v/film.sub" the folder is "/v/" and the base is 11 - 3 - 4 = 4 characters, "film".
  const std::string folder = FolderPart(exact);
  const std::string_view base = std::string_view(exact).substr(
      folder.size(), exact.size() - folder.size() - kSubExtension.size());
  std::vector<std::string> names;
  if (sys::ListFolder(folder.empty() ? "." : folder.c_str(), names) != 0) return exact;
  std::erase_if(names, [&](const std::string& name) { return !IsSubNameOf(name, base); });
  // Sorting makes the choice independent of the listing order: "film.SUB" comes before "film.Sub".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string candidate = folder + name;
    if (candidate != exact && RegularFileExists(candidate)) return candidate;
  }
  return exact;
}

}  // namespace braidwell::vobsub
