/*
 * Forwards each request to the framework's services, looked up anew per call so that no pointer
 * outlives them.
 */
#include "game/flow/feedback.h"

#include "framework/data/preference.h"
#include "framework/device/sound_manager.h"
#include "framework/device/utils.h"
#include "platform/core/engine.h"

namespace Game::Scripts::Flow {

void PlayEffect(const std::string& key) {
  Plumvane::SoundManager* sound = Plumvane::SoundManager::Instance();
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  if (!sound || !preference) return;
  // The setting gates only the trace line here; the request is passed on either way, and the sound
  // manager applies the setting itself.
  if (preference->SfxOn())
    if (engine::Engine* e = engine::Engine::current(); e && e->trace().enabled()) e->trace().emit("sfx", {{"key", key}});
  sound->PlaySfx(key);
}

void PlayMusic(const std::string& key) {
  if (Plumvane::SoundManager* sound = Plumvane::SoundManager::Instance()) sound->PlayMusic(key, true, 0.f);
}

void StopMusic() {
  if (Plumvane::SoundManager* sound = Plumvane::SoundManager::Instance()) sound->StopMusic();
}

void Vibrate(Haptic strength) {
  Plumvane::Utils* utils = Plumvane::Utils::Instance();
  if (!utils) return;
  // A new Haptic value vibrates nothing until it has a case here, and clip events cannot name it
  // until ParseHaptic knows it.
  switch (strength) {
    case Haptic::Flash: utils->VibrateFlash(); return;
    case Haptic::Light: utils->VibrateLight(); return;
    case Haptic::Medium: utils->VibrateMedium(); return;
    case Haptic::Heavy: utils->VibrateHeavy(); return;
  }
}

// The match is exact and case-sensitive, and on false the output is left unwritten, so read it
// only after true.
bool ParseHaptic(std::string_view text, Haptic* out) {
  if (text == "flash") *out = Haptic::Flash;
  else if (text == "light") *out = Haptic::Light;
  else if (text == "medium") *out = Haptic::Medium;
  else if (text == "heavy") *out = Haptic::Heavy;
  else return false;
  return true;
}

}  // namespace Game::Scripts::Flow
