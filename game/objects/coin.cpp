/*
 * Flies a touched coin to the on-screen label and shrinks it on the way. A collision measures the
 * starting distance and starts a task that calls FlightStep once per frame until the coin is gone
 * or there is no target. The target is worked out afresh in each step, so the flight follows a
 * moving label or camera.
 */
#include "game/objects/coin.h"

#include "game/objects/coin_label.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"

engine::Ref<CoinLabel> CoinLabel::_instance;

namespace Game::Scripts {

std::optional<engine::Vec3> Coin::Target() {
  CoinLabel* label = CoinLabel::GetInstance();
  engine::Camera* camera = engine::Camera::main();
  if (!label || !camera) return std::nullopt;
  const engine::Vec3 l = label->transform().position();
  return camera->screenToWorldPoint({l.x, l.y, l.z + kDepthBehindLabel});
}

void Coin::onCollisionEnter(const engine::Collision&) {
  const std::optional<engine::Vec3> target = Target();
  if (!target) {
    engine().destroy(object());
    return;
  }
  // Must be set before GotoLabel, whose first step already divides by it.
  startM = engine::distance(*target, transform().position());
  GotoLabel();
}

void Coin::GotoLabel() {
  engine::Ref<Coin> self(this);
  engine().tasks().start(*this, [self]() -> engine::Wait {
    // Once the coin has been destroyed the handle reads null, which is how a finished flight ends
    // its task.
    Coin* coin = self.get();
    if (!coin || !coin->FlightStep()) return engine::Wait::done();
    return engine::Wait::endOfFrame();
  });
}

bool Coin::FlightStep() {
  const std::optional<engine::Vec3> target = Target();
  if (!target) {
    engine().destroy(object());
    return false;
  }
  engine::Transform& t = transform();
  if (engine::distance(*target, t.position()) <= kArrivalDistance) engine().destroy(object());
  const engine::Vec3 position = t.position();
  t.setPosition(position + (*target - position).normalized() * (kFlightSpeed * engine().time().deltaTime));
  // A flight that began on the target has no distance to measure against: the coin is gone.
  const float left = engine::distance(*target, t.position());
  // A flight that began 12 units away and has 3 left gives a scale of 0.25.
  const float s = startM > 0.f ? left / startM : 0.f;
  t.setLocalScale(engine::Vec3{s, s, s});
  return true;
}

}  // namespace Game::Scripts
