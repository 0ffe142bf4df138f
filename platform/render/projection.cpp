/*
 * Projects world points by view, projection and perspective divide, keeping view-space z as the
 * depth.
 */
#include "platform/render/projection.h"

#include <cmath>

namespace engine::render {

float viewDepth(const Camera& camera, Vec3 world) {
  const Mat4& v = camera.view;
  // Matrices are indexed column first, so this is just the z row of view * world.
  return v.m[0][2] * world.x + v.m[1][2] * world.y + v.m[2][2] * world.z + v.m[3][2];
}

Vec3 projectToScreen(const Camera& camera, int screenWidth, int screenHeight, Vec3 world) {
  Vec4 view = camera.view * Vec4{world.x, world.y, world.z, 1.f};
  Vec4 clip = camera.projection * view;
  // Keeps the division finite for a point level with the camera.
  float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  float ndcX = clip.x / w, ndcY = clip.y / w;
  return {(ndcX * 0.5f + 0.5f) * static_cast<float>(screenWidth), (ndcY * 0.5f + 0.5f) * static_cast<float>(screenHeight),
          view.z};
}

}  // namespace engine::render
