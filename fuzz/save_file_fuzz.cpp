// The save file: the cipher's text under the pass phrase, then the record inside it. Most
// inputs fail at the Base64 or the padding; the record reader gets the same bytes as plain
// JSON as well, so both halves are reached. A record that reads must write again and read
// back as the same record.
#include <cstdint>
#include <string>

#include "framework/data/save_file.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr const char* kPass = "fuzzing pass phrase";

void checkRecord(const Plumvane::ProfileUserData& record) {
  std::string json, error;
  FUZZ_CHECK(Plumvane::userDataToJson(record, &json, &error));
  Plumvane::ProfileUserData again;
  FUZZ_CHECK(Plumvane::userDataFromJson(json, &again, &error));
  FUZZ_CHECK(again == record);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::text(data, size);
  std::string error;
  Plumvane::ProfileUserData record;
  if (Plumvane::userDataFromJson(input, &record, &error)) checkRecord(record);
  else FUZZ_CHECK(!error.empty());

  Plumvane::ProfileUserData deciphered;
  std::string json;
  error.clear();
  if (Plumvane::decodeSaveText(input, kPass, &deciphered, &json, &error)) checkRecord(deciphered);
  else FUZZ_CHECK(!error.empty());
  return 0;
}
