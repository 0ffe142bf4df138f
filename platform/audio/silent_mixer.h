// SilentMixer: a mixer that plays nothing and keeps time.
//
// Each voice remembers when it starts (request time + delay) and how far it has played; its
// position advances with the clock at its pitch, so isPlaying() ends exactly when the clip
// would have ended, and a pitch change mid-way moves the end. A pitch of 0 or below holds the
// voice where it is (it never ends). The clock is a function returning real seconds; the audio
// system gives it the engine's real time, which is fixed for the whole of a frame, so answers
// are stable within a frame and deterministic in headless runs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/mixer.h"

namespace engine::audio {

class SilentMixer : public Mixer {
 public:
  explicit SilentMixer(std::function<double()> clock);

  VoiceId start(const VoiceStart& voice) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  bool isPlaying(VoiceId voice) const override;
  double position(VoiceId voice) const override;
  void update() override;  // forgets ended voices

  // What a voice is doing, for tests; none once it has ended.
  struct VoiceInfo {
    ClipPtr clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    double startsAt = 0.0;  // clock time of the first sample
    bool sounding = false;  // started and not ended
  };
  std::optional<VoiceInfo> voice(VoiceId id) const;
  // Voices waiting or sounding.
  std::size_t voiceCount() const;

 private:
  struct Voice {
    VoiceId id = 0;
    VoiceInfo info;
    double anchorTime = 0.0;      // clock time of the last re-anchoring (start or pitch change)
    double anchorPosition = 0.0;  // seconds of clip played at anchorTime (unwrapped)
  };
  double played(const Voice& v, double now) const;  // seconds of clip played by `now` (unwrapped)
  bool ended(const Voice& v, double now) const;
  const Voice* live(VoiceId id) const;
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  void reanchor(Voice& v, double now);

  std::function<double()> clock_;
  // In id order (ids only rise), in a kept list: starting a sound in a busy frame allocates
  // nothing once the list has room for the most voices heard at once.
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
};

}  // namespace engine::audio
