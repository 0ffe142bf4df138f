// Engine systems: subsystems that take part in fixed steps of every frame.
//
// Physics is step 4, drawing step 9. A system is owned by the engine once added. Systems see
// object destruction so they can drop what they cached about an object.
#pragma once

#include "platform/core/handle.h"

namespace engine {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void physicsStep(Engine&) {}
  virtual void draw(Engine&) {}
  virtual void componentDestroyed(ComponentId) {}
};

}  // namespace engine
