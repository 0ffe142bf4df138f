#include "game/objects/coin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/objects/coin_label.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"

engine::Ref<CoinLabel> CoinLabel::_instance;

namespace Game::Scripts {
namespace {

// The flight's target depends only on the camera's placement, its field of view, the screen and
// the label's position, which all flying coins share. Several hundred coins can be in the air at
// once, so the last answer is kept with the values it was worked out from and given again while
// they stand; comparing them is what a coin's step costs. Equal inputs give the same answer to the
// bit, so no coin flies differently for it.
struct TargetInputs {
  engine::Vec3 label{};
  engine::Vec3 cameraPosition{};
  engine::Quat cameraRotation{};
  float fieldOfView = 0.f;
  int width = 0, height = 0;
};

static_assert(sizeof(TargetInputs) == 3 * 4 + 3 * 4 + 4 * 4 + 4 + 2 * 4, "no padding: compared bit for bit");

// Bit for bit, so that -0 and 0 (or two NaNs) are never taken for each other.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

engine::Vec3 SharedTarget(const engine::Camera& camera, const TargetInputs& in) {
  static TargetInputs last{};
  static engine::Vec3 target{};
  static bool known = false;
  if (!known || !SameBits(in, last)) {
    target = camera.screenToWorldPoint({in.label.x, in.label.y, in.label.z + Coin::kDepthBehindLabel});
    last = in;
    known = true;
  }
  return target;
}

// tan(fieldOfView / 2) for FadeByScreenSize, kept for the last field of view asked about.
float HalfFieldTangent(float fieldOfView) {
  static float lastFov = 0.f;
  static float tangent = 0.f;
  static bool known = false;
  if (!known || !SameBits(fieldOfView, lastFov)) {
    tangent = std::tan(fieldOfView * 0.5f * engine::kDegToRad);
    lastFov = fieldOfView;
    known = true;
  }
  return tangent;
}

}  // namespace

std::optional<engine::Vec3> Coin::Target() {
  CoinLabel* label = CoinLabel::GetInstance();
  engine::Camera* camera = engine::Camera::main();
  if (!label || !camera) return std::nullopt;
  const engine::Transform& view = camera->transform();
  return SharedTarget(*camera, {.label = label->transform().position(),
                                .cameraPosition = view.position(),
                                .cameraRotation = view.rotation(),
                                .fieldOfView = camera->fieldOfView,
                                .width = engine::Screen::width(),
                                .height = engine::Screen::height()});
}

void Coin::onCollisionEnter(const engine::Collision&) {
  const std::optional<engine::Vec3> target = Target();
  if (!target) {
    engine().destroy(object());
    return;
  }
  startM = engine::distance(*target, transform().position());
  flightSpeed = std::max(kFlightSpeed, startM / kLandingSeconds);
  lastTarget = *target;
  if (pictures.empty()) NotePictures(transform());
  GotoLabel();
}

void Coin::NotePictures(engine::Transform& t) {
  // The coin's own meshes, then each child's subtree from the last child to the first.
  t.object().forEachComponent<engine::MeshRenderer>([this](engine::MeshRenderer& r) { pictures.push_back({&r, r.color.a}); });
  for (std::size_t i = t.childCount(); i-- > 0;) NotePictures(*t.child(i));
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
  // A second flight's step in the same frame finds the target where the first left it and
  // carries the coin no further.
  engine::Vec3 position = t.position() + (*target - lastTarget);
  lastTarget = *target;
  const engine::Vec3 gap = *target - position;
  const float before = gap.length();
  if (before <= kArrivalDistance) engine().destroy(object());
  if (before > 0.f) position += gap * (std::min(flightSpeed * engine().time().deltaTime, before) / before);
  t.setPosition(position);
  // A flight that began on the target has no distance to measure against: the coin is gone.
  const float left = engine::distance(*target, position);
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
  float drawnOpacity = 0.f;  // behind the camera or too close to it: nothing to draw
  if (centre.z > camera->nearClipPlane) {
    const float radius = kPictureRadius * t.lossyScale().x;
    const float pixelsPerUnit = static_cast<float>(engine::Screen::height()) /
                                (2.f * centre.z * HalfFieldTangent(camera->fieldOfView));
    const float share = radius * pixelsPerUnit / static_cast<float>(engine::Screen::height());
    const float bySize = std::clamp((kFadeTo - share) / (kFadeTo - kFadeFrom), 0.f, 1.f);
    const float byDepth = std::clamp((centre.z - kFadeNear) / (kDepthBehindLabel - kFadeNear), 0.f, 1.f);
    drawnOpacity = std::min(bySize, byDepth);
  }
  if (drawnOpacity == opacity) return;
  opacity = drawnOpacity;
  for (Picture& p : pictures)
    if (engine::MeshRenderer* r = p.renderer.get()) r->color.a = p.alpha * drawnOpacity;
}

}  // namespace Game::Scripts
