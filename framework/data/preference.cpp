/*
 * Copies three stored switches into memory at creation and answers reads from there; each setter
 * updates the memory and the store together.
 */
#include "framework/data/preference.h"

#include "platform/storage/key_value_store.h"

namespace Plumvane {

namespace {
// The second argument is the answer for a key with no stored value: 1 > 0, so it reads as on.
bool readSetting(const char* key) { return engine::KeyValueStore::shared().GetInt(key, 1) > 0; }
void storeSetting(const char* key, bool on) { engine::KeyValueStore::shared().SetInt(key, on ? 1 : 0); }
}  // namespace

void Preference::onCreate() {
  _sfxOn = readSetting(OptionSfx);
  _musicOn = readSetting(OptionMusic);
  _vibrationOn = readSetting(OptionVibration);
}

void Preference::SfxOn(bool value) {
  _sfxOn = value;
  storeSetting(OptionSfx, value);
}

void Preference::MusicOn(bool value) {
  _musicOn = value;
  storeSetting(OptionMusic, value);
}

void Preference::VibrationOn(bool value) {
  _vibrationOn = value;
  storeSetting(OptionVibration, value);
}

}  // namespace Plumvane
