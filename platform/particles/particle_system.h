// ParticleSystem: an emitter of small camera-facing sprites, simulated in game time.
//
// While playing, the system emits `rate` particles per second (and `burst` at once when play()
// starts it) from its object's world position, up to `maxParticles` alive. Each flies off at
// `speed` world units per second in a direction within `spread` degrees of the object's local
// `direction` (180: any direction), falls with `gravity` (units per second squared, down the
// world's y), and lives `lifetime` seconds while its size and colour go from start to end.
// Particles live in world space: moving the emitter does not drag them along.
//
// play() starts emitting (nothing changes if it is already playing); a looping system emits until
// stop(), a non-looping one for `duration` seconds. stop() ends the emission and lets the
// particles alive run out; clear() removes them. isPlaying() is true while emitting; isAlive()
// while emitting or any particle is left. `playOnAwake` plays at creation.
//
// The simulation steps in the per-frame step by the game frame duration (nothing moves while
// the time scale is 0, nor while the object is inactive). Random numbers come from the system's
// own generator, seeded from `seed`, so effects never disturb the game's random sequence and a
// run replays exactly.
#pragma once

#include <random>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace engine::particles {

struct Particle {
  Vec3 position{};
  Vec3 velocity{};
  float age = 0.f;
  float lifetime = 1.f;
  float size = 0.f;  // world units across, for the current age
  Color color{};     // for the current age
};

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)

 public:
  float rate = 10.f;
  float lifetime = 1.f;
  float speed = 2.f;
  Color startColor = Color::white();
  Color endColor = Color::white().withAlpha(0.f);
  float startSize = 0.2f;
  float endSize = 0.05f;
  int maxParticles = 100;
  bool playOnAwake = false;
  bool looping = true;
  float duration = 5.f;
  int burst = 0;
  Vec3 direction{0.f, 1.f, 0.f};
  float spread = 25.f;
  float gravity = 0.f;
  int seed = 1;

  static void declareFields(FieldList<ParticleSystem>& f) {
    f.add("rate", &ParticleSystem::rate);
    f.add("lifetime", &ParticleSystem::lifetime);
    f.add("speed", &ParticleSystem::speed);
    f.add("startColor", &ParticleSystem::startColor);
    f.add("endColor", &ParticleSystem::endColor);
    f.add("startSize", &ParticleSystem::startSize);
    f.add("endSize", &ParticleSystem::endSize);
    f.add("maxParticles", &ParticleSystem::maxParticles);
    f.add("playOnAwake", &ParticleSystem::playOnAwake);
    f.add("looping", &ParticleSystem::looping);
    f.add("duration", &ParticleSystem::duration);
    f.add("burst", &ParticleSystem::burst);
    f.add("direction", &ParticleSystem::direction);
    f.add("spread", &ParticleSystem::spread);
    f.add("gravity", &ParticleSystem::gravity);
    f.add("seed", &ParticleSystem::seed);
  }

  void onCreate() override;
  void onUpdate() override;

  void play();
  void stop();
  void clear();
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  // Seconds since play() started the emission.
  float playTime() const { return playTime_; }

  // Ages, moves and emits by `seconds`; the per-frame step calls it with the game frame time.
  void simulate(float seconds);
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void emit(int count);
  Vec3 randomDirection();

  std::vector<Particle> particles_;
  std::mt19937 random_{1};
  bool seeded_ = false;
  bool playing_ = false;
  float playTime_ = 0.f;
  float emitDebt_ = 0.f;  // fractional particles owed by the rate
};

}  // namespace engine::particles
