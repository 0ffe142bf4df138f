// SoundManager: plays short sound effects and background music by clip name.
//
// One component on a scene object of its own; the one created last is SoundManager::Instance()
// while its object lives (it does not derive from Singleton). Its clips are authored as a list
// of content paths (`clips`), loaded through the clip library when the component is created
// and looked up by their own names (the file name without folder and extension), exactly and
// case-sensitively. A path whose clip cannot be loaded is logged once by the library and plays
// nothing.
//
// Sources: at creation the first two audio sources of the object are used, one for plain
// effects and one for music; an object with fewer than two gets two new ones (a single source
// already there is left aside). Plain effects are one-shots that overlap on the shared effect
// source. An effect with a pitch of its own takes a source from a pool (the one idle longest,
// or a new one added to the object when none is idle) and gives it back when the clip's length
// has passed in real time, whatever the pitch and the time scale. Sources are never removed.
//
// Music is known by the key it was started with: the same key does not restart it, and
// IsMusicPlaying answers about the key, not about sound coming out.
//
// Preferences: effects play only while Preference SfxOn is on, music only while MusicOn is on,
// read at each request; while the preferences service is gone (teardown) nothing plays.
//
// Failures: an unknown key plays nothing and reports nothing. Two clips of the same name stop
// the registration with an error at the second one (raised from creation, logged by the
// engine); the clips before it stay registered.
//
// Main thread only; the pool's returns run from the tweens' real-time delayed calls.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Plumvane {

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)

 public:
  static void declareFields(engine::FieldList<SoundManager>& f) { f.add("clips", &SoundManager::clips); }

  // The component created last, while its object exists; none otherwise.
  static SoundManager* Instance();

  void onCreate() override;

  void PlaySfx(const std::string& key);
  void PlaySfx(const std::string& key, float pitch);
  void PlayMusic(const std::string& key, bool loop, float delay);
  bool IsMusicPlaying(const std::string& music) const;
  void StopMusic();
  void ResumeMusic();
  void SetLoopMusic(bool value);

  // Authored: content paths of the clips.
  std::vector<std::string> clips;

  // For tests: the sources in use and the idle pool.
  engine::audio::AudioSource* sfxPlayer() const { return _sfxPlayer.get(); }
  engine::audio::AudioSource* musicPlayer() const { return _musicPlayer.get(); }
  std::size_t idlePitchedSources() const { return _pitchedSfxPlayers.size(); }
  const std::string& currentMusicKey() const { return _currentMusicKey; }

 private:
  // A pitched effect in flight: the source goes back to its owner's pool when the call runs.
  struct PitchedSfxReturn {
    engine::Ref<SoundManager> owner;
    engine::Ref<engine::audio::AudioSource> source;
    void operator()() const;
  };

  engine::audio::ClipPtr GetAudioClip(const std::string& key) const;
  bool MusicPlaying() const { return !_currentMusicKey.empty(); }

  engine::Ref<engine::audio::AudioSource> _sfxPlayer;
  engine::Ref<engine::audio::AudioSource> _musicPlayer;
  std::string _currentMusicKey;
  std::list<engine::Ref<engine::audio::AudioSource>> _pitchedSfxPlayers;
  std::unordered_map<std::string, engine::audio::ClipPtr> _dict;
};

}  // namespace Plumvane
