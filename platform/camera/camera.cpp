#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"

namespace engine {

namespace {

// Points nearer the camera plane than this are projected as if they lay this far in front.
constexpr float kPlaneEpsilon = 1e-6f;

// A field of view of 0 or 180 degrees or more has no finite projection.
float halfHeightAtUnitDistance(float fieldOfView) {
  float fov = std::clamp(fieldOfView, 0.01f, 179.99f);
  return std::tan(fov * kDegToRad * 0.5f);
}

}  // namespace

void Camera::declareFields(FieldList<Camera>& f) {
  f.add("fieldOfView", &Camera::fieldOfView);
  f.add("nearClipPlane", &Camera::nearClipPlane);
  f.add("farClipPlane", &Camera::farClipPlane);
  f.add("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  Engine* engine = Engine::current();
  if (!engine) return nullptr;
  // Whatever decides the answer changes the structure version, so it is looked up once per version.
  static std::uint64_t cachedVersion = 0;
  static ComponentId cached{};
  if (cachedVersion != engine->structureVersion()) {
    cached = {};
    // Kept, as structure versions move often in a busy level (every destruction).
    static std::vector<Object*> tagged;
    engine->findAllWithTag("MainCamera", tagged);
    for (Object* o : tagged) {
      for (ComponentId id : o->componentIds())
        if (Camera* c = componentCast<Camera>(engine->component(id)); c && c->enabled()) {
          cached = c->id();
          break;
        }
      if (!cached.isNone()) break;
    }
    cachedVersion = engine->structureVersion();
  }
  return cached.isNone() ? nullptr : static_cast<Camera*>(engine->component(cached));
}

float Camera::aspect() const { return Screen::aspect(); }

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return Mat4::rotation(t.rotation().inverse()) * Mat4::translation(-t.position());
}

Mat4 Camera::projectionMatrix() const {
  float fov = std::clamp(fieldOfView, 0.01f, 179.99f);
  return Mat4::perspective(fov, aspect(), nearClipPlane, farClipPlane);
}

// Both directions work in view space directly rather than through the matrices, so that one is
// the exact algebraic inverse of the other and a point far behind the camera keeps its
// precision.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 v = t.rotation().inverse() * (world - t.position());
  float depth = v.z;
  if (std::fabs(depth) < kPlaneEpsilon) depth = depth < 0.f ? -kPlaneEpsilon : kPlaneEpsilon;
  const float halfH = halfHeightAtUnitDistance(fieldOfView);
  const float halfW = halfH * aspect();
  const float ndcX = v.x / (depth * halfW), ndcY = v.y / (depth * halfH);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {(ndcX + 1.f) * 0.5f * w, (ndcY + 1.f) * 0.5f * h, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  const Transform& t = transform();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float ndcX = screen.x / w * 2.f - 1.f, ndcY = screen.y / h * 2.f - 1.f;
  const float halfH = halfHeightAtUnitDistance(fieldOfView);
  const float halfW = halfH * aspect();
  Vec3 v{ndcX * screen.z * halfW, ndcY * screen.z * halfH, screen.z};
  return t.position() + t.rotation() * v;
}

}  // namespace engine
