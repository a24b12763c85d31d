/*
 * Joins two 32-bit random draws into one 64-bit number, zero-padded to 16 hexadecimal digits so
 * every stem has equal length.
 */
#include "io/TemporaryNames.h"

#include <cstdio>
#include <random>

namespace braidwell {

std::string HiddenStemIn(const std::string& folder) {
  std::random_device source;
  const auto value = (static_cast<unsigned long long>(source()) << 32) | source();
  char tag[24];
  std::snprintf(tag, sizeof tag, "%016llx", value);
  return folder + ".braidwell-" + tag;
}

}  // namespace braidwell
