// Turntable: turns a character's model in place about its root's up axis, for a preview of how
// it looks from every side, and puts it back as it was.
//
// A character's model is the children of its root; the root keeps the collider and everything
// the rules read, so it is never turned. Take() notes each part's place and rotation (a part
// that carries a LabelPlate, the character's number, is left alone: it would turn edge-on);
// Turn() places every part as if the whole model stood turned by that angle; PutBack() returns
// each part to what Take() noted. Parts destroyed meanwhile are skipped; parts made after Take()
// (an outfit put on during the preview) turn with their holder, which was there before.
// No allocation after Take(). Main thread only.
#pragma once

#include <vector>

#include "platform/core/refs.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {
class Object;
}

namespace Game::Scripts::Skins {

class Turntable {
 public:
  void Take(engine::Object& root);
  void Turn(float degrees);
  void PutBack();
  bool Taken() const { return taken_; }

 private:
  struct Part {
    engine::ObjectRef part;
    engine::Vec3 position{};
    engine::Quat rotation{};
  };
  std::vector<Part> parts_;
  bool taken_ = false;
};

}  // namespace Game::Scripts::Skins
