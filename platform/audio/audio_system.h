// The audio system: the engine's link to its mixer.
//
// One AudioSystem per engine owns the mixer that every audio source of that engine talks to.
// AudioSystem::of(engine) finds it, adding one with a SilentMixer on the engine's real-time
// clock when the front-end installed none, so sources work (and keep time) in any run. A
// front-end with sound output installs its mixer at start with setMixer; voices of the old
// mixer are dropped. The system calls the mixer's update() in the draw step of each frame.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/core/system.h"

namespace engine::audio {

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::unique_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

  static AudioSystem& of(Engine& engine);
  // A SilentMixer reading the engine's real time.
  static std::unique_ptr<Mixer> silentMixerFor(Engine& engine);

  Mixer& mixer() { return *mixer_; }
  void setMixer(std::unique_ptr<Mixer> mixer) { mixer_ = std::move(mixer); }

  void draw(Engine&) override { mixer_->update(); }

 private:
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace engine::audio
