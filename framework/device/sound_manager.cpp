/*
 * Plays clips by name through audio sources on one object, asking the user's sound settings before
 * a sound starts. onCreate() must run first: it fills the name table and picks the two fixed
 * sources that the play calls use. A pitched effect borrows a source from an idle queue, and a
 * delayed call puts it back. The music state is the current key: PlayMusic() sets it, StopMusic()
 * empties it, and ResumeMusic() and IsMusicPlaying() go by it.
 */
#include "framework/device/sound_manager.h"

#include <stdexcept>

#include "framework/data/preference.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace Plumvane {

namespace audio = engine::audio;

namespace {
// The last one created, with the engine it belongs to: a handle from an earlier engine of the
// same process must not name a component of this one.
struct Registration {
  engine::Ref<SoundManager> component;
  engine::Engine* engine = nullptr;
};
// A function-local static is built on first use, so no other static's construction order matters.
Registration& registration() {
  static Registration r;
  return r;
}

bool sfxOn() {
  Preference* p = Preference::Instance();
  return p && p->SfxOn();
}
bool musicOn() {
  Preference* p = Preference::Instance();
  return p && p->MusicOn();
}
}  // namespace

SoundManager* SoundManager::Instance() {
  const Registration& r = registration();
  if (!r.engine || r.engine != engine::Engine::current()) return nullptr;
  return r.component.get();
}

void SoundManager::onCreate() {
  registration() = {engine::Ref<SoundManager>(this), &engine()};

  std::vector<audio::AudioSource*> sources = object().getAll<audio::AudioSource>();
  if (sources.size() < 2) {
    audio::AudioSource& first = object().add<audio::AudioSource>();
    audio::AudioSource& second = object().add<audio::AudioSource>();
    sources = {&first, &second};
  }
  _sfxPlayer = sources[0];
  _musicPlayer = sources[1];

  for (const std::string& path : clips) {
    audio::ClipPtr clip = audio::AudioClips::global().get(path);
    if (!clip) continue;  // logged by the library; its key plays nothing
    // emplace() leaves the entry alone when the name is taken, so the first clip keeps it. The
    // sources were set before this loop, so they stay usable after the throw.
    if (!_dict.emplace(clip->name, clip).second)
      throw std::invalid_argument("SoundManager on " + object().path() + ": two clips are named \"" + clip->name +
                                  "\" (the second is " + path + "); clips after it are not registered");
  }
}

audio::ClipPtr SoundManager::GetAudioClip(const std::string& key) const {
  auto found = _dict.find(key);
  return found == _dict.end() ? nullptr : found->second;
}

void SoundManager::PlaySfx(const std::string& key) {
  if (!sfxOn()) return;
  audio::ClipPtr clip = GetAudioClip(key);
  if (!clip) return;
  // Pitched effects stay off this source, since pitch is set on a source and not on a single shot.
  if (audio::AudioSource* source = _sfxPlayer.get()) source->playOneShot(clip, 1.f);
}

void SoundManager::PlaySfx(const std::string& key, float pitch) {
  if (!sfxOn()) return;
  audio::ClipPtr clip = GetAudioClip(key);
  if (!clip) return;

  audio::AudioSource* source = nullptr;
  // Each entry is popped whether or not it still resolves. With a destroyed source, A and B
  // queued, the first is dropped, A is used and B stays.
  while (!source && !_pitchedSfxPlayers.empty()) {
    source = _pitchedSfxPlayers.front().get();  // none only if someone removed it
    _pitchedSfxPlayers.pop_front();
  }
  if (!source) source = &object().add<audio::AudioSource>();
  // Set on every loan, because a reused source still has the pitch of its last effect.
  source->setPitch(pitch);
  source->playOneShot(clip, 1.f);
  // The clip's length at normal pitch, in real time, whatever the pitch.
  engine().tweens().delayedCall(static_cast<float>(clip->lengthSeconds()),
                                PitchedSfxReturn{engine::Ref<SoundManager>(this), engine::Ref<audio::AudioSource>(source)});
}

// Either component may be destroyed during the delay; the return is then dropped. Adding at the
// back while PlaySfx() takes from the front keeps the queue first in, first out.
void SoundManager::PitchedSfxReturn::operator()() const {
  SoundManager* manager = owner.get();
  if (!manager || !source) return;
  manager->_pitchedSfxPlayers.push_back(source);
}

void SoundManager::PlayMusic(const std::string& key, bool loop, float delay) {
  if (!musicOn()) return;
  if (key == _currentMusicKey) return;
  audio::ClipPtr clip = GetAudioClip(key);
  // An unknown key leaves before the key or the source changes, so the current music goes on.
  if (!clip) return;
  _currentMusicKey = key;
  audio::AudioSource* music = _musicPlayer.get();
  if (!music) return;
  music->stop();
  music->setClip(clip);
  music->playDelayed(delay);
  music->setLoop(loop);
}

bool SoundManager::IsMusicPlaying(const std::string& music) const {
  // Without this test an empty name would match the empty key that StopMusic() leaves.
  if (!MusicPlaying()) return false;
  return music == _currentMusicKey;
}

// Does not ask the setting, so music can still be stopped after it was switched off.
void SoundManager::StopMusic() {
  _currentMusicKey.clear();
  if (audio::AudioSource* music = _musicPlayer.get()) music->stop();
}

void SoundManager::ResumeMusic() {
  audio::AudioSource* music = _musicPlayer.get();
  if (musicOn() && MusicPlaying() && music && !music->isPlaying()) music->play();
}

void SoundManager::SetLoopMusic(bool value) {
  if (audio::AudioSource* music = _musicPlayer.get()) music->setLoop(value);
}

}  // namespace Plumvane
