// What a camera can see: its view frustum, cut off where the fog has swallowed everything.
//
// The frame description leaves out what lies wholly outside (world_frame.h), so a long level
// costs what its stretch in front of the camera costs, not what the whole track holds. Tests
// are on bounding spheres: a sphere that touches the volume counts as seen.
#pragma once

#include "platform/math/vec.h"
#include "platform/render/render_frame.h"

namespace engine::render {

class ViewVolume {
 public:
  // The camera's frustum (its projection's near and far planes included) and, with the fog
  // on, the sphere of radius fog.end round the camera: past it a surface is all fog colour.
  static ViewVolume of(const Camera& camera, const Fog& fog);

  [[nodiscard]] bool seesSphere(Vec3 center, float radius) const;
  [[nodiscard]] float distanceFromCamera(Vec3 point) const { return (point - eye_).length(); }

 private:
  struct Plane {
    Vec3 normal;  // unit, pointing into the volume
    float offset = 0.f;
  };
  Plane planes_[6];
  Vec3 eye_;
  float farthest_ = 0.f;  // 0: no fog limit
};

// The radius of the sphere round the model's origin that holds the mesh as placed: the unit
// mesh's own bounding radius times the model's largest axis scale.
[[nodiscard]] float boundingRadius(MeshKind mesh, const Mat4& model);
// The largest of the unit meshes' bounding radii: no mesh of a model reaches further than
// this times the model's largest axis scale, whichever mesh it is.
[[nodiscard]] float largestMeshRadius();

}  // namespace engine::render
