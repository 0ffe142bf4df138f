#include "platform/render/shaped_meshes.h"

#include <cassert>
#include <cmath>

namespace engine::render {
namespace {

constexpr MeshDetail kLowDetail{.segments = 16, .rings = 8};
constexpr int kConeSegments = 16;

}  // namespace

// The side runs from one apex vertex per segment (each with its column's normal, so the
// shading stays smooth round the tip) down to the base ring; the base is a flat cap facing -y.
MeshData buildCone(int segments) {
  assert(segments >= 3 && "a cone needs three segments at least");
  MeshData mesh;
  constexpr float kRadius = 0.5f, kHeight = 2.f;
  const int n = segments;
  auto around = [&](int c) {
    const float theta = 2.f * kPi * static_cast<float>(c) / static_cast<float>(n);
    return Vec3{std::cos(theta), 0.f, std::sin(theta)};
  };
  auto sideNormal = [&](Vec3 dir) { return (dir * kHeight + Vec3{0.f, kRadius, 0.f}).normalized(); };
  for (int c = 0; c <= n; ++c) {
    const Vec3 dir = around(c);
    // The apex's normal is the one half a segment on, the middle of the triangle it tops.
    const Vec3 mid = lerp(around(c), around(c + 1), 0.5f).normalized();
    mesh.vertices.push_back({{0.f, 1.f, 0.f}, sideNormal(mid)});
    mesh.vertices.push_back({dir * kRadius + Vec3{0.f, -1.f, 0.f}, sideNormal(dir)});
  }
  for (int c = 0; c < n; ++c) {
    const auto apex = static_cast<std::uint16_t>(2 * c), base = static_cast<std::uint16_t>(2 * c + 1),
               next = static_cast<std::uint16_t>(2 * c + 3);
    // Seen from outside, apex -> next -> base turns the way the surface faces (meshes.h).
    mesh.indices.insert(mesh.indices.end(), {apex, next, base});
  }
  const Vec3 down{0.f, -1.f, 0.f};
  const auto center = static_cast<std::uint16_t>(mesh.vertices.size());
  mesh.vertices.push_back({down, down});
  for (int c = 0; c <= n; ++c) mesh.vertices.push_back({around(c) * kRadius + down, down});
  for (int c = 0; c < n; ++c)
    mesh.indices.insert(mesh.indices.end(), {center, static_cast<std::uint16_t>(center + 1 + c),
                                             static_cast<std::uint16_t>(center + 2 + c)});
  return mesh;
}

bool isShapedMesh(MeshKind kind) {
  return kind == MeshKind::LowSphere || kind == MeshKind::LowCapsule || kind == MeshKind::LowCylinder ||
         kind == MeshKind::Cone;
}

MeshData buildShapedMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::LowSphere: return buildMesh(MeshKind::Sphere, kLowDetail);
    case MeshKind::LowCapsule: return buildMesh(MeshKind::Capsule, kLowDetail);
    case MeshKind::LowCylinder: return buildMesh(MeshKind::Cylinder, kLowDetail);
    case MeshKind::Cone: return buildCone(kConeSegments);
    default: break;
  }
  assert(false && "not a shaped mesh kind");
  return {};
}

}  // namespace engine::render
