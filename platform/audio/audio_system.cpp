/*
 * Finds an engine's audio system or adds a silent one. The silent mixer's clock holds a plain
 * pointer to the engine, which must therefore outlive the mixer.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/silent_mixer.h"
#include "platform/core/engine.h"

namespace engine::audio {

AudioSystem& AudioSystem::of(Engine& engine) {
  if (AudioSystem* s = engine.system<AudioSystem>()) return *s;
  return engine.addSystem(std::make_unique<AudioSystem>(silentMixerFor(engine)));
}

std::unique_ptr<Mixer> AudioSystem::silentMixerFor(Engine& engine) {
  Engine* e = &engine;
  return std::make_unique<SilentMixer>([e] { return e->time().realtimeSinceStartup; });
}

}  // namespace engine::audio
