#include "platform/render/subtree_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/render/pose.h"
#include "platform/render/render_components.h"
#include "platform/render/view_volume.h"

namespace engine::render {
namespace {

float largestOf(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

class BoundsWalk {
 public:
  explicit BoundsWalk(const Engine& engine) : engine_(engine) {}

  // How far from its origin, in its own units, anything drawn of `o`'s subtree can lie.
  // `toWorld` is how much those units stretch in the world, without poses (the blob shadows'
  // size is read unposed).
  float reach(const Object& o, float toWorld) {
    float r = 0.f;
    bool posed = false;
    for (ComponentId id : o.componentIds()) {
      const Component* c = engine_.component(id);
      if (!c) continue;
      const std::string_view type = c->typeName();
      if (type == MeshRenderer::kTypeName) {
        r = std::max(r, largestMeshRadius());
      } else if (type == engine::BlobShadow::kTypeName) {
        const auto* s = static_cast<const engine::BlobShadow*>(c);
        hasShadow = true;
        shadowRadius = std::max(shadowRadius, std::fabs(s->radius) * toWorld);
        groundLow = std::min(groundLow, s->groundHeight);
        groundHigh = std::max(groundHigh, s->groundHeight);
      } else if (type == animation::Animator::kTypeName) {
        posed = true;
      } else if (type == particles::ParticleSystem::kTypeName || type == Light::kTypeName ||
                 type == RenderSettings::kTypeName) {
        mustWalk = true;
      }
    }
    for (ObjectId id : o.transform().childIds()) {
      const Object* child = engine_.object(id);
      if (!child) continue;
      const Transform& t = child->transform();
      const float s = largestOf(t.localScale());
      r = std::max(r, t.localPosition().length() + s * reach(*child, toWorld * s));
    }
    if (posed) {
      // A pose scales and turns about the origin, then moves; a punch moves gloves further.
      const BodyPoseLimits limits = bodyPoseLimits();
      r = limits.offset + limits.scale * (r + limits.punch);
    }
    return r;
  }

  bool mustWalk = false;
  bool hasShadow = false;
  float shadowRadius = 0.f;
  float groundLow = std::numeric_limits<float>::max();
  float groundHigh = std::numeric_limits<float>::lowest();

 private:
  const Engine& engine_;
};

}  // namespace

float stretchOf(const Mat4& m) {
  // The spectral norm is at most the Frobenius norm and at most the geometric mean of the
  // largest column and row sums; the smaller of the two is exact for scales and rotations
  // about an axis.
  float frobenius = 0.f, columns = 0.f, rows = 0.f;
  for (int c = 0; c < 3; ++c) {
    float column = 0.f, row = 0.f;
    for (int r = 0; r < 3; ++r) {
      frobenius += m.m[c][r] * m.m[c][r];
      column += std::fabs(m.m[c][r]);
      row += std::fabs(m.m[r][c]);
    }
    columns = std::max(columns, column);
    rows = std::max(rows, row);
  }
  return std::min(std::sqrt(frobenius), std::sqrt(columns * rows));
}

SubtreeBounds subtreeBounds(const Engine& engine, const Object& root, const Mat4& parentPlacement) {
  const Transform& t = root.transform();
  const float toWorld = stretchOf(parentPlacement) * largestOf(t.localScale());
  BoundsWalk walk(engine);
  const float reach = walk.reach(root, toWorld) * toWorld;
  SubtreeBounds b;
  b.center = parentPlacement.transformPoint(t.localPosition());
  b.radius = reach;
  b.mustWalk = walk.mustWalk;
  if (walk.hasShadow) {
    // A shadow lies below a point of the sphere, on its ground height.
    const float drop = std::max(std::fabs(b.center.y - walk.groundLow), std::fabs(b.center.y - walk.groundHigh));
    b.radius = std::max(b.radius, 2.f * reach + drop + walk.shadowRadius);
  }
  return b;
}

}  // namespace engine::render
