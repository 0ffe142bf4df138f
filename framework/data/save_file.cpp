/*
 * Converts the player's record to and from its enciphered save text and writes that text to disk.
 * Saving goes through userDataToJson, Security::Encrypt and an atomic write; loading runs the
 * other way from text the caller has already read. The cipher reports failure by throwing, and
 * that is caught here and turned into false with a message, so `error` must point to a string.
 */
#include "framework/data/save_file.h"

#include "framework/data/security.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/json_records.h"

namespace Plumvane {

namespace records = engine::records;

bool userDataToJson(const ProfileUserData& data, std::string* json, std::string* error) {
  records::Record r = records::Record::object();
  r["nCoins"] = data.nCoins;
  r["level"] = data.level;
  r["playCount"] = data.playCount;
  r["nTablets"] = data.nTablets;
  r["firstTime"] = data.firstTime;
  r["skins"] = data.skins;
  r["currentSkin"] = data.currentSkin;
  return records::toCompactJson(r, json, error);
}

bool userDataFromJson(std::string_view json, ProfileUserData* out, std::string* error) {
  records::Record r;
  if (!records::parseRecord(json, &r, error)) return false;
  // Filled apart from `out`, so a field that fails to read leaves the caller's record untouched.
  // It starts from the initial values: {"level":5} gives level 5, 0 coins and 1 tablet.
  ProfileUserData data;
  if (!records::readField(r, "nCoins", &data.nCoins, error) || !records::readField(r, "level", &data.level, error) ||
      !records::readField(r, "playCount", &data.playCount, error) ||
      !records::readField(r, "nTablets", &data.nTablets, error) ||
      !records::readField(r, "firstTime", &data.firstTime, error) ||
      !records::readField(r, "skins", &data.skins, error) ||
      !records::readField(r, "currentSkin", &data.currentSkin, error))
    return false;
  *out = std::move(data);
  return true;
}

bool encodeSaveText(const ProfileUserData& data, std::string_view passPhrase, std::string* text, std::string* error) {
  std::string json;
  if (!userDataToJson(data, &json, error)) return false;
  try {
    *text = Security::Encrypt(json, passPhrase);
  } catch (const Security::Error& e) {
    *error = std::string("cannot encipher the record: ") + e.what();
    return false;
  }
  return true;
}

bool writeSaveFile(const ProfileUserData& data, std::string_view passPhrase, const std::string& path,
                   std::string* error) {
  std::string text;
  if (!encodeSaveText(data, passPhrase, &text, error)) return false;
  return engine::writeTextFileAtomic(path, text, error);
}

bool decodeSaveText(std::string_view text, std::string_view passPhrase, ProfileUserData* out, std::string* json,
                    std::string* error) {
  std::string plain;
  try {
    plain = Security::Decrypt(text, passPhrase);
  } catch (const Security::Error& e) {
    *error = e.what();
    return false;
  }
  if (!userDataFromJson(plain, out, error)) {
    *error = "the deciphered text is not a profile record: " + *error;
    return false;
  }
  // Moved out last because the parse above still needs the text. When deciphering or parsing
  // fails, neither `out` nor `json` has been written.
  if (json) *json = std::move(plain);
  return true;
}

}  // namespace Plumvane
