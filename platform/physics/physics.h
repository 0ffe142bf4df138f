// The physics area in one include: colliders, rigid bodies and the physics world.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
