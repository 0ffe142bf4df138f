// Preference: the three on/off settings of the device services (sound effects, music,
// vibration), a service singleton.
//
// Each setting is kept in memory and in the engine's persistent key-value store
// (platform/storage/key_value_store.h) under its key, as the integer 1 (on) or 0 (off). A key
// never written counts as on; when read back any value above 0 is on. The store is read
// when the component is created (the first Preference::Instance()); every write stores the
// value, also when it is unchanged. The sound player and the device utilities read these
// anew at each request. Properties are overloads: `SfxOn()` reads, `SfxOn(v)` writes.
// Main thread only.
#pragma once

#include "framework/core/singleton.h"

namespace Plumvane {

class Preference : public Singleton<Preference> {
  PLUMVANE_SERVICE(Preference)

 public:
  static constexpr const char* OptionSfx = "Sfx";
  static constexpr const char* OptionMusic = "Music";
  static constexpr const char* OptionVibration = "Vibration";

  void onCreate() override;

  bool SfxOn() const { return _sfxOn; }
  void SfxOn(bool value);
  bool MusicOn() const { return _musicOn; }
  void MusicOn(bool value);
  bool VibrationOn() const { return _vibrationOn; }
  void VibrationOn(bool value);

 private:
  bool _sfxOn = true;
  bool _musicOn = true;
  bool _vibrationOn = true;
};

}  // namespace Plumvane
