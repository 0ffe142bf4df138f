// The mixer: where audio sources send their sounds.
//
// A source asks the mixer to start a voice (one playing of a clip) and then steers it by id:
// volume, pitch, loop, stop. The mixer owns its voices; a voice that has ended is forgotten and
// its id then reads as not playing. Ids are never reused, and 0 is none.
//
// Clock: voices run on the audio clock, which is real time, as a device's audio output is. The
// game's time scale does not slow sounds, and a delay before a voice starts is in real seconds.
// A voice is "playing" from its start request (including the wait of a delayed start) until
// its clip has played out at its pitch, or for ever while it loops, or until it is stopped.
//
// Implementations: SilentMixer (silent_mixer.h) plays nothing and keeps time, for headless runs
// and tests. An output mixer for a real device lives in a backend file of its own
// (platform/audio/backend_openal_mixer.cpp, added with the front-ends), the only place that may
// include an audio library's headers; the front-end installs it with AudioSystem::setMixer.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace engine::audio {

using VoiceId = std::uint64_t;

struct VoiceStart {
  ClipPtr clip;
  float volume = 1.f;  // 0..1, already including the source's mute and volume scale
  float pitch = 1.f;   // playback speed; 2 plays an octave up in half the time
  bool loop = false;
  double delaySeconds = 0.0;  // real seconds before the first sample
};

class Mixer {
 public:
  virtual ~Mixer() = default;

  // Returns 0 (and starts nothing) without a clip.
  virtual VoiceId start(const VoiceStart& voice) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // Waiting to start or sounding.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Seconds into the clip (0 while waiting; within one loop for a looping voice).
  virtual double position(VoiceId voice) const = 0;
  // Once per frame, after the frame's work (step 9): backends feed the device here.
  virtual void update() {}
};

}  // namespace engine::audio
