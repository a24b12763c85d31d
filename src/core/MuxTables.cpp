// Path derivation and table helpers.
#include "core/MuxTables.h"

namespace braidwell {

std::string ReplaceExtension(const std::string& path, const std::string& suffix) {
  // The length check keeps the unsigned subtraction from wrapping. "a/b.idx" has 7 bytes, so 3 are
  // kept and ".sub" gives "a/b.sub".
  const std::size_t keep = path.size() >= 4 ? path.size() - 4 : path.size();
  return path.substr(0, keep) + suffix;
}

std::string SubPathFor(const std::string& path) { return ReplaceExtension(path, ".sub"); }

void ClearTable(PathTable& table) { table.fill(std::string()); }

}  // namespace braidwell
