// The preferences store on a file of any bytes: reading never throws, readable entries are
// kept, and after the store has written its file again a new store reads the same values.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::quietLog(), true);
  (void)quiet;
  const std::string path = fuzz::scratchFolder() + "/prefs.json";
  std::string ignored;
  (void)engine::removeFileExactPath(path + engine::KeyValueStore::kDamagedSuffix, &ignored);
  // A pipe, a device or a file beyond the cap is moved aside unread: the store starts empty
  // (and returns at all, rather than waiting on the pipe or filling memory from the device).
  const fuzz::Placed placed = fuzz::placeFile(path, fuzz::text(data, size), engine::KeyValueStore::kMaxFileBytes + 1);

  const std::vector<std::string> keys = {"Music", "Sound", "Volume", "Name", "", "a"};
  std::vector<std::string> seen;
  {
    engine::KeyValueStore store(path);
    if (placed != fuzz::Placed::Text) {
      for (const std::string& k : keys) FUZZ_CHECK(!store.HasKey(k));
      FUZZ_CHECK(engine::pathExistsExactPath(path + engine::KeyValueStore::kDamagedSuffix));
    }
    for (const std::string& k : keys)
      seen.push_back(std::to_string(store.GetInt(k, -7)) + "|" + std::to_string(store.GetFloat(k, -7.f)) + "|" +
                     store.GetString(k, "none"));
    store.SetString("fuzz-written", "yes");  // a change writes the file again
  }
  engine::KeyValueStore again(path);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    const std::string now = std::to_string(again.GetInt(k, -7)) + "|" + std::to_string(again.GetFloat(k, -7.f)) + "|" +
                            again.GetString(k, "none");
    FUZZ_CHECK(k == "fuzz-written" || now == seen[i]);
  }
  FUZZ_CHECK(again.GetString("fuzz-written") == "yes");
  return 0;
}
