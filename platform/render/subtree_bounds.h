// The sphere that holds everything the draw step could draw of a subtree, whatever its
// animators' clips, its spins and its meshes' names turn out to be in later frames.
//
// The draw step (world_frame.h) leaves out a subtree whose sphere the camera cannot see
// without walking it. The sphere only has to be worked out again when something in the
// subtree changes as the engine sees it (a transform, a component, activity, a parent): poses
// stay inside bodyPoseLimits() (pose.h), spins turn about an origin the sphere is centred on,
// and every mesh is taken as large as the largest unit mesh. Blob shadows lie on their ground
// height below their object, so their authored radius and ground height count as read here.
// A subtree holding a particle system, a light or render settings is never left out: its
// particles are all drawn, and the first light and settings of the walk are the frame's.
#pragma once

#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace engine::render {

struct SubtreeBounds {
  Vec3 center;          // world
  float radius = 0.f;   // world units
  bool mustWalk = false;  // holds something that is drawn or read wherever the camera looks
};

// The bounds of `root`'s subtree, where `parentPlacement` is the drawn placement of root's
// parent (posed and unposed alike: the caller indexes only such parents).
[[nodiscard]] SubtreeBounds subtreeBounds(const Engine& engine, const Object& root, const Mat4& parentPlacement);

// An upper bound of how much the matrix's upper 3 x 3 lengthens any vector.
[[nodiscard]] float stretchOf(const Mat4& m);

}  // namespace engine::render
