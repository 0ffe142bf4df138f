// The game's sounds, made in the page at load from the same recipes the build's generator uses
// (tools/sfxgen), instead of downloading its WAV files: the page's content package leaves
// them out. The clips go straight into the clip library under the content paths the game
// asks for ("sounds/coin.wav"), with the samples the files would hold.
#pragma once

namespace app::web {

// Adds every recipe's clip to engine::audio::AudioClips::global(). Returns how many.
int addGeneratedSounds();

}  // namespace app::web
