// Shaped meshes: the meshes beyond the six primitives that looks are built from.
//
//   lowsphere, lowcapsule, lowcylinder  the sphere, capsule and cylinder cut coarsely (16
//       segments, 8 rings): the same sizes and bounds, a quarter of the triangles (half for the
//       cylinder, which has no rings), for the small or distant parts of a look (eyes, limbs,
//       scenery) where the full detail costs vertices and shows nothing;
//   cone  2 high and 1 across along y like the cylinder: a round base at y = -1 and its tip at
//       y = +1 (spikes, horns, tree tops).
// Built on the CPU like the primitives (meshes.h), with the same conventions for normals and
// winding. The result is owned by the caller.
#pragma once

#include "platform/render/meshes.h"

namespace engine::render {

// One of the shaped kinds above (isShapedMesh); asserts on another.
[[nodiscard]] MeshData buildShapedMesh(MeshKind kind);
[[nodiscard]] bool isShapedMesh(MeshKind kind);
// The cone cut into `segments` round its axis (3 or more); the cone kind has 16.
[[nodiscard]] MeshData buildCone(int segments);

}  // namespace engine::render
