// AudioSource: a component that plays clips through the engine's mixer (audio_system.h).
//
// A source has its own clip (authored as a content path, `clip`, loaded through the clip
// library at creation), played by play() or playDelayed(seconds) on the source's one main
// voice: starting it again restarts it. playOneShot(clip, volumeScale) plays a clip on top,
// as often as asked, without touching the main voice or the own clip; one-shots overlap freely.
// volume, pitch and mute apply to every voice of the source at once, loop to the main voice.
//
// isPlaying() is true while the main voice waits for its delay or sounds, or any one-shot
// sounds; stop() silences all of them. Times are on the audio clock: real seconds, unaffected
// by the game's time scale (mixer.h). A source without a clip plays nothing (play() is then
// ignored, like a one-shot of none). Destroying the source stops its voices.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace engine::audio {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  static void declareFields(FieldList<AudioSource>& f) {
    f.add("clip", &AudioSource::clipPath_);
    f.add("volume", &AudioSource::volume_);
    f.add("pitch", &AudioSource::pitch_);
    f.add("loop", &AudioSource::loop_);
    f.add("playOnAwake", &AudioSource::playOnAwake_);
    f.add("mute", &AudioSource::mute_);
  }

  // Loads the own clip, and plays it when playOnAwake is set.
  void onCreate() override;
  void onDestroy() override;

  const ClipPtr& clip() const { return clip_; }
  void setClip(ClipPtr clip);

  void play();
  void playDelayed(double seconds);
  void playOneShot(const ClipPtr& clip, float volumeScale = 1.f);
  void stop();
  bool isPlaying() const;
  // Seconds into the own clip (0 while waiting or stopped).
  double time() const;

  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  bool playOnAwake() const { return playOnAwake_; }

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  Mixer& mixer() const;
  float effectiveVolume(float scale) const;
  void dropEndedOneShots() const;

  std::string clipPath_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool mute_ = false;

  ClipPtr clip_;
  VoiceId main_ = 0;
  mutable std::vector<OneShot> oneShots_;
};

}  // namespace engine::audio
