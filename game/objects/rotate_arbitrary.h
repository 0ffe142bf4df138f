// RotateArbitrary: turns its object's local Euler angles at a constant rate per axis, by the
// engine's smoothed frame duration each frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/vec.h"

namespace Plumvane {

class RotateArbitrary : public engine::Component {
  ENGINE_COMPONENT(RotateArbitrary)
 public:
  static void declareFields(engine::FieldList<RotateArbitrary>& f) { f.add("speed", &RotateArbitrary::speed); }

  void onUpdate() override;

  engine::Vec3 speed{};  // degrees per second, per Euler angle
};

}  // namespace Plumvane
