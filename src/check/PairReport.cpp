/*
 * Turns an Ownership into the word that the JSON report carries.
 */
#include "check/PairReport.h"

namespace braidwell::check {

std::string_view OwnershipName(Ownership ownership) {
  return ownership == Ownership::kSubstream ? "substream" : "runs";
}

}  // namespace braidwell::check
