#include "game/objects/coin.h"

#include <algorithm>
#include <cmath>

#include "game/objects/coin_label.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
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
  startM = engine::distance(*target, transform().position());
  if (pictures_.empty()) {
    std::vector<engine::Transform*> open{&transform()};
    while (!open.empty()) {
      engine::Transform* t = open.back();
      open.pop_back();
      for (engine::MeshRenderer* r : t->object().getAll<engine::MeshRenderer>()) pictures_.push_back({r, r->color.a});
      for (std::size_t i = 0; i < t->childCount(); ++i) open.push_back(t->child(i));
    }
  }
  GotoLabel();
}

void Coin::GotoLabel() {
  engine::Ref<Coin> self(this);
  engine().tasks().start(*this, [self]() -> engine::Wait {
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
  const float s = startM > 0.f ? left / startM : 0.f;
  t.setLocalScale(engine::Vec3{s, s, s});
  FadeByScreenSize();
  return true;
}

void Coin::FadeByScreenSize() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Transform& t = transform();
  const engine::Vec3 centre = camera->worldToScreenPoint(t.position());
  float opacity = 0.f;  // behind the camera or too close to it: nothing to draw
  if (centre.z > camera->nearClipPlane) {
    const float radius = kPictureRadius * t.lossyScale().x;
    const float pixelsPerUnit = static_cast<float>(engine::Screen::height()) /
                                (2.f * centre.z * std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad));
    const float share = radius * pixelsPerUnit / static_cast<float>(engine::Screen::height());
    const float bySize = std::clamp((kFadeTo - share) / (kFadeTo - kFadeFrom), 0.f, 1.f);
    const float byDepth = std::clamp((centre.z - kFadeNear) / (kDepthBehindLabel - kFadeNear), 0.f, 1.f);
    opacity = std::min(bySize, byDepth);
  }
  if (opacity == opacity_) return;
  opacity_ = opacity;
  for (Picture& p : pictures_)
    if (engine::MeshRenderer* r = p.renderer.get()) r->color.a = p.alpha * opacity;
}

}  // namespace Game::Scripts
