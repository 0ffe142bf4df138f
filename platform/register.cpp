/*
 * Gathers the component registration and system setup of the separate modules behind two calls.
 * One hands the same registry to each module in turn; the other sets up physics, then tweens, then
 * audio on a single engine.
 */
#include "platform/register.h"

#include "platform/animation/register_animation.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/register_audio.h"
#include "platform/camera/cameras.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/particles/register_particles.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/tween/tweens.h"
#include "platform/ui/register_ui.h"

namespace engine {

void registerPlatformComponents(ComponentRegistry& registry) {
  registerPhysicsComponents(registry);
  registerCameraComponents(registry);
  registerUiComponents(registry);
  registerAnimationComponents(registry);
  registerParticleComponents(registry);
  registerAudioComponents(registry);
  render::registerRenderComponents(registry);
}

void installPlatformSystems(Engine& engine) {
  installPhysics(engine);
  installTweens(engine);
  // The result is dropped: the call is made for its effect on the engine.
  audio::AudioSystem::of(engine);  // silent until a front-end gives it a real mixer
}

}  // namespace engine
