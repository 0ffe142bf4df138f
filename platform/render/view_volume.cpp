#include "platform/render/view_volume.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Row r of a column-major matrix, as a plane (x, y, z, w).
Vec4 rowOf(const Mat4& m, int r) { return {m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; }

// The bounding radius of each unit mesh about its origin (render_frame.h gives their sizes).
float unitRadius(MeshKind mesh) {
  switch (mesh) {
    case MeshKind::Box: return 0.8661f;       // half the diagonal of a unit cube
    case MeshKind::Sphere: return 0.5f;
    case MeshKind::Capsule: return 1.f;       // 2 high, 1 across
    case MeshKind::Cylinder: return 1.1181f;  // the rim of a cap: sqrt(1 + 0.25)
    case MeshKind::Plane: return 7.0711f;     // a corner of 10 x 10
    case MeshKind::Quad: return 0.7072f;
    case MeshKind::LowSphere: return 0.5f;
    case MeshKind::LowCapsule: return 1.f;
    case MeshKind::LowCylinder: return 1.1181f;
    case MeshKind::Cone: return 1.1181f;   // the base's rim: 0.5 across, 1 below the centre
  }
  return 1.f;
}

}  // namespace

ViewVolume ViewVolume::of(const Camera& camera, const Fog& fog) {
  ViewVolume v;
  const Mat4 viewProj = camera.projection * camera.view;
  const Vec4 x = rowOf(viewProj, 0), y = rowOf(viewProj, 1), z = rowOf(viewProj, 2), w = rowOf(viewProj, 3);
  // A point is inside when -w <= x, y, z <= w in clip space: six half-spaces of world space.
  auto plus = [](Vec4 a, Vec4 b, float k) { return Vec4{a.x + k * b.x, a.y + k * b.y, a.z + k * b.z, a.w + k * b.w}; };
  const Vec4 sides[6] = {plus(w, x, 1.f), plus(w, x, -1.f), plus(w, y, 1.f), plus(w, y, -1.f), plus(w, z, 1.f), plus(w, z, -1.f)};
  for (int i = 0; i < 6; ++i) {
    Vec3 n{sides[i].x, sides[i].y, sides[i].z};
    float length = n.length();
    if (length < 1e-12f) {
      v.planes_[i] = {{0.f, 0.f, 0.f}, 1.f};  // degenerate: cuts nothing away
      continue;
    }
    v.planes_[i] = {n * (1.f / length), sides[i].w / length};
  }
  v.eye_ = camera.position;
  v.farthest_ = fog.enabled && fog.end > 0.f && fog.end >= fog.start ? fog.end : 0.f;
  return v;
}

bool ViewVolume::seesSphere(Vec3 center, float radius) const {
  for (const Plane& p : planes_)
    if (dot(p.normal, center) + p.offset < -radius) return false;
  if (farthest_ > 0.f) {
    const float reach = farthest_ + radius;
    if ((center - eye_).lengthSquared() > reach * reach) return false;
  }
  return true;
}

float boundingRadius(MeshKind mesh, const Mat4& model) {
  auto axis = [&](int c) { return Vec3{model.m[c][0], model.m[c][1], model.m[c][2]}.length(); };
  return unitRadius(mesh) * std::max({axis(0), axis(1), axis(2)});
}

float largestMeshRadius() {
  static const float largest = [] {
    float r = 0.f;
    for (int k = 0; k < kMeshKindCount; ++k) r = std::max(r, unitRadius(static_cast<MeshKind>(k)));
    return r;
  }();
  return largest;
}

}  // namespace engine::render
