/*
 * Ties a root overlay canvas to the screen: placeOnScreen scales its transform by
 * canvasScaleFactor() and rect() divides the screen size by the same factor, so the two together
 * span the screen.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine::ui {

LocalRect Canvas::rect() const {
  Vec2 extent = size;
  if (isScreenOverlay()) {
    const float k = canvasScaleFactor();
    // At k = 0.5 a 540 x 1200 screen gives 1080 x 2400 units; a zero k gives an empty rectangle
    // instead of a division by zero.
    extent = k > 0.f ? Vec2{static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k} : Vec2{};
  }
  return {{-extent.x * 0.5f, -extent.y * 0.5f}, extent};
}

void Canvas::onUpdate() {
  if (!isScreenOverlay()) {
    engine().sleep(*this, {});
    return;
  }
  placeOnScreen();
}

void Canvas::setRenderMode(RenderMode mode) {
  if (mode == renderMode) return;
  renderMode = mode;
  // Without this, a canvas asleep in world space would miss its per-frame placement after turning
  // overlay.
  engine().wake(*this);
}

void Canvas::placeOnScreen() {
  if (!isScreenOverlay()) return;
  Object& self = object();
  // Only the root canvas owns the screen; a nested one lays out like any element.
  for (Transform* p = self.transform().parent(); p; p = p->parent())
    if (canvasOf(p->object())) return;

  const float k = canvasScaleFactor();
  Transform& t = self.transform();
  t.setRotation(Quat::identity());
  t.setPosition({static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0.f});
  Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::one();
  // Cancels the parent's scale: k = 0.5 under a parent scaled 2 gives local 0.25, world 0.5 again.
  // A parent axis near zero takes k undivided.
  auto share = [k](float p) { return std::fabs(p) > 1e-12f ? k / p : k; };
  t.setLocalScale({share(parentScale.x), share(parentScale.y), share(parentScale.z)});
}

}  // namespace engine::ui
