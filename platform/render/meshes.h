// Geometry of the six primitive meshes, built on the CPU without any graphics API.
//
// Sizes follow the frame description (render_frame.h): box 1 x 1 x 1 centred on the origin,
// sphere of diameter 1, capsule 2 high and 1 across along y, cylinder 2 high and 1 across
// along y, plane 10 x 10 in xz facing +y, quad 1 x 1 in xy facing -z.
//
// Every vertex has a unit normal pointing out of the surface. Triangles are wound so that
// cross(b - a, c - a) points the way the surface faces: clockwise when seen from the front
// in our left-handed world, which a GPU backend declares as its front-face winding. Curved
// surfaces share vertices along their rows (smooth shading); the box and the cylinder's caps
// have their own vertices per face (hard edges). The result is owned by the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/render_frame.h"

namespace engine::render {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // three per triangle
};

// How finely curved surfaces are cut. The defaults look round at phone resolution.
struct MeshDetail {
  int segments = 32;  // around the y axis
  int rings = 16;     // from pole to pole (a capsule gets half of them per cap)
};

[[nodiscard]] MeshData buildMesh(MeshKind kind, const MeshDetail& detail = {});

}  // namespace engine::render
