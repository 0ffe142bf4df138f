// The player's record and its save file, shared by the profile, tools and benchmarks.
//
// Record text: one compact JSON object (no spaces, no line breaks) with the seven keys in
// this order: nCoins, level, playCount, nTablets (32-bit integers as JSON numbers),
// firstTime (a text, "MM/dd/yyyy HH:mm:ss"), skins (a list of texts), currentSkin (integer).
// Reading takes keys in any order; a missing key, or a null, leaves the record's initial
// value; unknown keys are ignored; a value of the wrong type or outside 32 bits makes the
// whole text unreadable, as does text that is not one JSON object.
//
// Save file: one line without a line end, the Security cipher's text of the record text under
// the save pass phrase (game_settings.h). Pure Base64, so plain ASCII.
//
// Nothing here throws: a cipher error becomes a failed result whose message says what went
// wrong without quoting the pass phrase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Plumvane {

// The record's fields, in the order of the saved text, with their initial values.
struct ProfileUserData {
  std::int32_t nCoins = 0;
  std::int32_t level = 1;
  std::int32_t playCount = 0;
  std::int32_t nTablets = 1;
  std::string firstTime;  // empty: none
  std::vector<std::string> skins;
  std::int32_t currentSkin = 0;
  bool operator==(const ProfileUserData&) const = default;
};

[[nodiscard]] bool userDataToJson(const ProfileUserData& data, std::string* json, std::string* error);
[[nodiscard]] bool userDataFromJson(std::string_view json, ProfileUserData* out, std::string* error);

// The save file's text for a record, and back. decodeSaveText also hands out the record's
// JSON text as deciphered (`json` may be null).
[[nodiscard]] bool encodeSaveText(const ProfileUserData& data, std::string_view passPhrase, std::string* text,
                                  std::string* error);
[[nodiscard]] bool decodeSaveText(std::string_view text, std::string_view passPhrase, ProfileUserData* out,
                                  std::string* json, std::string* error);

// One save as the profile makes it: the record's JSON, enciphered, written to `path` in the
// data folder by replacing the file atomically (platform/storage/data_folder.h). On failure
// the file is as it was before.
[[nodiscard]] bool writeSaveFile(const ProfileUserData& data, std::string_view passPhrase, const std::string& path,
                                 std::string* error);

}  // namespace Plumvane
