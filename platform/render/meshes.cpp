#include "platform/render/meshes.h"

#include "platform/render/shaped_meshes.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::render {
namespace {

constexpr float kRadius = 0.5f;

// Appends a (rows + 1) x (cols + 1) vertex grid and its triangles. vertexAt(r, c) gives the
// vertex; the grid's column direction crossed with its row direction must point out of the
// surface. Triangles of zero area (at the poles of a sphere, where a whole row meets in one
// point) are left out.
template <typename VertexAt>
void appendGrid(MeshData& mesh, int rows, int cols, VertexAt vertexAt) {
  auto base = static_cast<std::uint16_t>(mesh.vertices.size());
  assert(mesh.vertices.size() + static_cast<std::size_t>((rows + 1) * (cols + 1)) <= 65536 &&
         "mesh too fine for 16-bit indices");
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) mesh.vertices.push_back(vertexAt(r, c));

  auto index = [&](int r, int c) { return static_cast<std::uint16_t>(base + r * (cols + 1) + c); };
  auto addTriangle = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
    if (cross(pb - pa, pc - pa).lengthSquared() < 1e-12f) return;
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::uint16_t a = index(r, c), b = index(r, c + 1), d = index(r + 1, c), e = index(r + 1, c + 1);
      addTriangle(a, b, d);
      addTriangle(b, e, d);
    }
}

// A point on the round surface at longitude theta (0 at +x, turning towards +z) and polar
// angle phi (0 at the top), shifted up or down by yOffset. Used by sphere and capsule.
MeshVertex roundVertex(float theta, float phi, float yOffset) {
  Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
  return {n * kRadius + Vec3{0.f, yOffset, 0.f}, n};
}

MeshData buildBox() {
  MeshData mesh;
  const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two edge directions of the face with cross(u, v) = n.
    Vec3 v = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 u = cross(v, n);
    appendGrid(mesh, 1, 1, [&](int r, int c) {
      Vec3 p = n * 0.5f + u * (static_cast<float>(c) - 0.5f) + v * (static_cast<float>(r) - 0.5f);
      return MeshVertex{p, n};
    });
  }
  return mesh;
}

MeshData buildSphere(const MeshDetail& d) {
  MeshData mesh;
  appendGrid(mesh, d.rings, d.segments, [&](int r, int c) {
    float theta = 2.f * kPi * static_cast<float>(c) / static_cast<float>(d.segments);
    float phi = kPi * static_cast<float>(r) / static_cast<float>(d.rings);
    return roundVertex(theta, phi, 0.f);
  });
  return mesh;
}

// Two half spheres 1 apart joined by a straight band: the rows of the upper cap end at the
// equator raised by 0.5, the lower cap's rows start at the equator lowered by 0.5, and the
// pair of equator rows forms the band.
MeshData buildCapsule(const MeshDetail& d) {
  MeshData mesh;
  int capRings = std::max(1, d.rings / 2);
  int rows = 2 * capRings + 1;
  appendGrid(mesh, rows, d.segments, [&](int r, int c) {
    float theta = 2.f * kPi * static_cast<float>(c) / static_cast<float>(d.segments);
    bool upper = r <= capRings;
    int k = upper ? r : r - 1;
    float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
    return roundVertex(theta, phi, upper ? 0.5f : -0.5f);
  });
  return mesh;
}

MeshData buildCylinder(const MeshDetail& d) {
  MeshData mesh;
  auto ring = [&](int c) {
    float theta = 2.f * kPi * static_cast<float>(c) / static_cast<float>(d.segments);
    return Vec3{std::cos(theta), 0.f, std::sin(theta)};
  };
  appendGrid(mesh, 1, d.segments, [&](int r, int c) {
    Vec3 n = ring(c);
    return MeshVertex{n * kRadius + Vec3{0.f, r == 0 ? 1.f : -1.f, 0.f}, n};
  });
  for (float y : {1.f, -1.f}) {
    Vec3 n{0.f, y, 0.f};
    auto center = static_cast<std::uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0.f, y, 0.f}, n});
    for (int c = 0; c <= d.segments; ++c) mesh.vertices.push_back({ring(c) * kRadius + n, n});
    for (int c = 0; c < d.segments; ++c) {
      auto a = static_cast<std::uint16_t>(center + 1 + c), b = static_cast<std::uint16_t>(center + 2 + c);
      // Seen from above, the ring runs anticlockwise in x-z, so the top cap takes it backwards.
      if (y > 0.f)
        mesh.indices.insert(mesh.indices.end(), {center, b, a});
      else
        mesh.indices.insert(mesh.indices.end(), {center, a, b});
    }
  }
  return mesh;
}

MeshData buildPlane() {
  MeshData mesh;
  constexpr int kCells = 10;
  // Rows run towards -z so that x crossed with the row direction is +y.
  appendGrid(mesh, kCells, kCells, [](int r, int c) {
    return MeshVertex{{static_cast<float>(c) - 5.f, 0.f, 5.f - static_cast<float>(r)}, {0.f, 1.f, 0.f}};
  });
  return mesh;
}

MeshData buildQuad() {
  MeshData mesh;
  // Rows run down so that x crossed with the row direction is -z.
  appendGrid(mesh, 1, 1, [](int r, int c) {
    return MeshVertex{{static_cast<float>(c) - 0.5f, 0.5f - static_cast<float>(r), 0.f}, {0.f, 0.f, -1.f}};
  });
  return mesh;
}

}  // namespace

MeshData buildMesh(MeshKind kind, const MeshDetail& detail) {
  assert(detail.segments >= 3 && detail.rings >= 2 && "mesh detail too coarse to close the surface");
  switch (kind) {
    case MeshKind::Box: return buildBox();
    case MeshKind::Sphere: return buildSphere(detail);
    case MeshKind::Capsule: return buildCapsule(detail);
    case MeshKind::Cylinder: return buildCylinder(detail);
    case MeshKind::Plane: return buildPlane();
    case MeshKind::Quad: return buildQuad();
    case MeshKind::LowSphere:
    case MeshKind::LowCapsule:
    case MeshKind::LowCylinder:
    case MeshKind::Cone: return buildShapedMesh(kind);
  }
  assert(false && "unknown MeshKind");
  return {};
}

}  // namespace engine::render
