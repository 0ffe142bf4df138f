// WorldSpaceUi: a user-interface element that hovers over an object of the 3D world.
//
// Every frame it projects the followed object's world position, plus a fixed offset, through
// the main camera and puts the element there; on a screen-overlay canvas, whose world units are
// screen pixels, that is right over the followed point. With `isScale` it also scales the
// element by 1 / distance from the camera.
//
// At creation it takes the main camera and its canvas (the authored `parentCanvas`, or the
// canvas of the object tagged "MainCanvas", under which it then moves, keeping its world
// placement), so a copy made from a template at run time needs no further set-up. Failures of
// creation are logged as errors and end creation only: "can not found Main Camera in Gameplay"
// (then nothing else is set and the element is never placed: placement needs the camera) and
// "can not found Parent Canvas in Gameplay" (placement still works).
//
// The component owns nothing it refers to. A followed object that is destroyed stops the
// element at its last place.
#pragma once

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"
#include "platform/ui/canvas.h"

class WorldSpaceUi : public engine::Component {
  ENGINE_COMPONENT(WorldSpaceUi)
 public:
  static constexpr float Delta = 1.0f;

  static void declareFields(engine::FieldList<WorldSpaceUi>& f) {
    f.add("follower", &WorldSpaceUi::follower);
    f.add("parentCanvas", &WorldSpaceUi::parentCanvas);
    f.add("isScale", &WorldSpaceUi::isScale);
    f.add("relativePositionToFollower", &WorldSpaceUi::relativePositionToFollower);
  }

  void onCreate() override;
  void onUpdate() override;

  // None stops the element where it is.
  void SetFollower(engine::Transform* newFollower);
  void SetRelativePositionToFollower(engine::Vec3 newRelativePositionToFollower) {
    relativePositionToFollower = newRelativePositionToFollower;
  }

  // Authored.
  engine::ObjectRef follower;
  engine::Ref<engine::ui::Canvas> parentCanvas;
  bool isScale = false;
  engine::Vec3 relativePositionToFollower{};

  engine::Transform* Follower() const { return _follower.transform(); }
  engine::Camera* ViewCamera() const { return _camera.get(); }
  engine::ui::Canvas* ParentCanvas() const { return _parentCanvas.get(); }

 private:
  engine::ObjectRef _follower;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::ui::Canvas> _parentCanvas;
};
