// RenumberSubstream over arbitrary .sub bytes and ranges: the file changes
// exactly as the renumbering rules say (only substream-number bytes of real
// subtitle packs that lie wholly in the file), never changes size, and fails
// only with the documented texts, at the documented pack.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "io/IoError.h"
#include "subdata/RenumberSubstream.h"

using namespace braidwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader reader(data, size);
  // Small ranges are the interesting ones; a flag lets the fuzzer reach the
  // whole 32-bit range too.
  const std::uint8_t flags = reader.U8();
  std::int32_t start = static_cast<std::int16_t>(reader.U16());
  std::int32_t end = static_cast<std::int16_t>(reader.U16());
  const std::uint32_t wide_start = reader.U32();
  const std::uint32_t wide_end = reader.U32();
  if (flags & 1) start = static_cast<std::int32_t>(wide_start);
  if (flags & 2) end = static_cast<std::int32_t>(wide_end);
  if (flags & 4) end = 0;
  const int index = reader.U8() % 99;
  const std::string_view bytes = reader.Rest();

  const std::string path = fuzz::Scratch().File("merged.sub");
  testing::WriteFile(path, bytes);
  std::string model(bytes);
  const std::string model_failure = fuzz::ReferenceRenumber(model, start, end, index);

  std::string failure;
  try {
    subdata::RenumberSubstream(path, start, end, index);
  } catch (const IoError& error) {
    failure = error.what();
  }
  fuzz::Check(failure == model_failure,
              "failure '" + failure + "' where the model gives '" + model_failure + "'");
  // On a failure the packs before it keep their new number: the file must
  // match the model in every case.
  const std::string result = testing::ReadFile(path);
  fuzz::Check(result.size() == bytes.size(), "the file changed its size");
  fuzz::Check(result == model, "bytes other than the model's substream numbers changed");
  return 0;
}
