/*
 * Pins an interface element to the screen point of a world object. onCreate resolves the camera
 * and canvas once into references, and onUpdate checks the target and the camera again each frame
 * before it projects and moves.
 */
#include "game/objects/world_space_ui.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"

void WorldSpaceUi::onCreate() {
  // An unset authored follower leaves a target given earlier through SetFollower in place.
  if (follower) _follower = follower;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::log::error("can not found Main Camera in Gameplay");
    return;
  }
  _camera = camera;
  if (parentCanvas) {
    _parentCanvas = parentCanvas;
    return;
  }
  engine::Object* holder = engine().findWithTag("MainCanvas");
  engine::ui::Canvas* canvas = holder ? holder->get<engine::ui::Canvas>() : nullptr;
  if (!canvas) {
    engine::log::error("can not found Parent Canvas in Gameplay");
    return;
  }
  _parentCanvas = canvas;
  // A canvas was found, so the holder it came from cannot be null here.
  transform().setParent(&holder->transform(), true);
}

void WorldSpaceUi::SetFollower(engine::Transform* newFollower) {
  _follower = newFollower ? engine::ObjectRef(&newFollower->object()) : engine::ObjectRef();
}

void WorldSpaceUi::onUpdate() {
  engine::Transform* followed = _follower.transform();
  if (!followed) return;
  engine::Camera* camera = _camera.get();
  if (!camera) return;  // creation found no camera: the element stays where it is
  const engine::Vec3 world = followed->position() + relativePositionToFollower;
  const engine::Vec3 screen = camera->worldToScreenPoint(world);
  transform().setPosition(screen);
  // With Delta at 1, a distance of 4 gives 0.25 on each axis.
  if (isScale) {
    const float d = engine::distance(camera->transform().position(), transform().position());
    transform().setLocalScale(engine::Vec3{Delta / d, Delta / d, Delta / d});
  }
}
