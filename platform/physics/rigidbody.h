// A rigid body: marks its object (and the colliders below it) as a body that moves.
//
// Contacts need at least one rigid body in the pair; two static colliders never report each
// other. Nothing here simulates forces: bodies move only when code moves their transforms,
// which is all this game asks of physics. `isKinematic` is kept for content and for callers
// that ask; it changes no contact rule. A disabled rigid body counts as none.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace engine {

// Final: colliders find their body by its exact type (Engine::typeVersion).
class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  bool isKinematic = false;

  static void declareFields(FieldList<Rigidbody>& f) { f.add("isKinematic", &Rigidbody::isKinematic); }
};

}  // namespace engine
