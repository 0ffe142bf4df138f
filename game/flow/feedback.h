// Sound effects and haptics of the game, in one place: what the flow and the clip events ask
// for goes through the framework's SoundManager and Utils, which obey the player's settings
// (Preference SfxOn, MusicOn, VibrationOn).
//
// An effect that reaches the sound player (a SoundManager exists and SfxOn is on) is traced as
// `ev:"sfx"` with its `key`, so a run shows which effects the game played; vibrations show as
// the Android bridge's own `call` lines. With no sound player, or during teardown when the
// services are gone, the requests do nothing. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Game::Scripts::Flow {

enum class Haptic { Flash, Light, Medium, Heavy };

// Plays a plain effect by its clip name.
void PlayEffect(const std::string& key);
// Starts looping music by its clip name; the same music is not restarted.
void PlayMusic(const std::string& key);
void StopMusic();
void Vibrate(Haptic strength);
// "flash", "light", "medium", "heavy"; false for any other text.
bool ParseHaptic(std::string_view text, Haptic* out);

}  // namespace Game::Scripts::Flow
