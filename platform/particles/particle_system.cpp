#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine::particles {

void ParticleSystem::onCreate() {
  if (!seeded_) {
    // Mixed with the slot so that copies of one template do not emit in lockstep; the slot is
    // the same in every run of the same inputs.
    random_.seed(static_cast<std::uint32_t>(seed) ^ (id().index * 2654435761u));
    seeded_ = true;
  }
  if (playOnAwake) play();
}

void ParticleSystem::onUpdate() { simulate(engine().time().deltaTime); }

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  playTime_ = 0.f;
  emitDebt_ = 0.f;
  emit(burst);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::simulate(float seconds) {
  if (!(seconds > 0.f)) return;
  for (Particle& p : particles_) p.age += seconds;
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  for (Particle& p : particles_) {
    p.velocity.y -= gravity * seconds;
    p.position += p.velocity * seconds;
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    p.size = startSize + (endSize - startSize) * t;
    p.color = lerp(startColor, endColor, t);
  }

  if (!playing_) return;
  float emitting = seconds;
  if (!looping) emitting = std::clamp(duration - playTime_, 0.f, seconds);
  emitDebt_ += std::max(rate, 0.f) * emitting;
  // A hair of slack, so that 0.4 s and then 0.1 s at 10 per second make five, not four and
  // a rounding error's worth owed.
  const float whole = std::floor(emitDebt_ + 1e-4f);
  emitDebt_ = std::max(0.f, emitDebt_ - whole);
  emit(static_cast<int>(std::min(whole, 1e6f)));
  playTime_ += seconds;
  if (!looping && playTime_ >= duration) playing_ = false;
}

Vec3 ParticleSystem::randomDirection() {
  Vec3 axis = direction.normalized();
  if (axis.lengthSquared() == 0.f) axis = Vec3::up();
  const float cone = std::clamp(spread, 0.f, 180.f) * kDegToRad;
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  // Uniform over the cap of the sphere within `cone` of the axis.
  const float cosTheta = 1.f - unit(random_) * (1.f - std::cos(cone));
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const float phi = unit(random_) * 2.f * kPi;
  const Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3::up() : Vec3::right();
  const Vec3 u = cross(helper, axis).normalized();
  const Vec3 v = cross(axis, u);
  return axis * cosTheta + u * (sinTheta * std::cos(phi)) + v * (sinTheta * std::sin(phi));
}

void ParticleSystem::emit(int count) {
  if (count <= 0 || !(lifetime > 0.f)) return;
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = rotation * randomDirection() * speed;
    p.lifetime = lifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

}  // namespace engine::particles
