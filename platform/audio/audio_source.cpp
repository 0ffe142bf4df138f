/*
 * Turns the component's calls into voices of the engine's mixer and remembers their ids. main_
 * holds the voice of the source's own clip, 0 for none, and oneShots_ holds the overlapping ones,
 * cleared of ended voices when the list is next needed. Setters store the value first and then
 * pass it to the voices already started, so later voices get it too.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"

namespace engine::audio {

// Looked up on each call and not kept, because setMixer() can replace the mixer.
Mixer& AudioSource::mixer() const { return AudioSystem::of(engine()).mixer(); }

// The scale has no upper limit: volume 0.5 with scale 3 gives 1.5.
float AudioSource::effectiveVolume(float scale) const {
  return mute_ ? 0.f : std::clamp(volume_, 0.f, 1.f) * std::max(scale, 0.f);
}

void AudioSource::onCreate() {
  // A clip set before creation wins over the authored path.
  if (!clip_ && !clipPath_.empty()) clip_ = AudioClips::global().get(clipPath_);
  if (playOnAwake_) play();
}

void AudioSource::onDestroy() { stop(); }

void AudioSource::setClip(ClipPtr clip) {
  // A new clip ends the old one: the main voice always plays the source's own clip.
  if (main_) mixer().stop(main_);
  main_ = 0;
  clip_ = std::move(clip);
  clipPath_ = clip_ ? clip_->path : std::string();
}

void AudioSource::play() { playDelayed(0.0); }

void AudioSource::playDelayed(double seconds) {
  if (!clip_) return;
  Mixer& m = mixer();
  if (main_) m.stop(main_);
  main_ = m.start({clip_, effectiveVolume(1.f), pitch_, loop_, std::max(0.0, seconds)});
}

void AudioSource::playOneShot(const ClipPtr& clip, float volumeScale) {
  if (!clip) return;
  dropEndedOneShots();
  const VoiceId id = mixer().start({clip, effectiveVolume(volumeScale), pitch_, false, 0.0});
  // The scale is kept with the id so that setVolume() can work out this voice's volume again.
  if (id) oneShots_.push_back({id, volumeScale});
}

void AudioSource::stop() {
  Mixer& m = mixer();
  if (main_) m.stop(main_);
  main_ = 0;
  for (const OneShot& s : oneShots_) m.stop(s.voice);
  oneShots_.clear();
}

// Const because isPlaying() needs it, hence the mutable list.
void AudioSource::dropEndedOneShots() const {
  Mixer& m = mixer();
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return !m.isPlaying(s.voice); }),
                  oneShots_.end());
}

bool AudioSource::isPlaying() const {
  Mixer& m = mixer();
  if (main_ && m.isPlaying(main_)) return true;
  dropEndedOneShots();
  return !oneShots_.empty();
}

double AudioSource::time() const { return main_ ? mixer().position(main_) : 0.0; }

void AudioSource::setVolume(float volume) {
  volume_ = volume;
  Mixer& m = mixer();
  if (main_) m.setVolume(main_, effectiveVolume(1.f));
  for (const OneShot& s : oneShots_) m.setVolume(s.voice, effectiveVolume(s.volumeScale));
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  // Sends the same volume again, now worked out with the new mute flag. Voices are not stopped.
  setVolume(volume_);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  Mixer& m = mixer();
  if (main_) m.setPitch(main_, pitch_);
  for (const OneShot& s : oneShots_) m.setPitch(s.voice, pitch_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (main_) mixer().setLoop(main_, loop_);
}

}  // namespace engine::audio
