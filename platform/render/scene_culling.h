// What the draw step keeps from frame to frame so that a level of thousands of items costs
// what its stretch in front of the camera costs: the children of every wide object (a level's
// items under its layout) in a grid along the world's z axis, each with the sphere that holds
// all it could draw (subtree_bounds.h).
//
// The spheres are worked out again only for children that the engine's change lists name (the
// child or anything below it changed), so a child the camera cannot see costs nothing in a
// frame. The lists are read at every draw, both the standing ones and those since the last
// swap (Engine::changesSinceSwap), so no change is missed; a frame not drawn, or a change the
// engine cannot pin on an object, drops everything kept. A wide object is indexed only where
// nothing above it is posed, and is indexed afresh when it moves or its children change.
//
// It also keeps the user interface's list of canvases for the frame's overlay (world_frame.h).
//
// A front-end opts in (RenderSystem::setCulling). The draw step reaches it only through its
// virtual calls, so a front-end that never makes one (the browser page, which keeps to a
// download budget) links none of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/mat4.h"
#include "platform/render/render_frame.h"
#include "platform/render/subtree_bounds.h"

namespace engine {
class Engine;
class Object;
namespace ui {
class Canvas;
struct GraphicItem;
}
}  // namespace engine

namespace engine::render {

class ViewVolume;

// True when the two placements are the same to the bit (an index kept for one stands for the
// other).
inline bool samePlacement(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a.m[c][r] != b.m[c][r]) return false;
  return true;
}

// The world z values a camera's frustum spans, cut by the fog's sphere; the whole line when
// the projection gives no corners.
struct DepthSpan {
  float low = 0.f, high = 0.f;
};
[[nodiscard]] DepthSpan depthSpanOf(const Camera& camera, const Fog& fog);

class SceneCulling {
 public:
  // Objects with at least this many children are indexed.
  static constexpr std::size_t kWideParent = 64;

  SceneCulling();
  virtual ~SceneCulling();
  SceneCulling(const SceneCulling&) = delete;
  SceneCulling& operator=(const SceneCulling&) = delete;

  // Reads the engine's changes since the last call; call once per drawn frame, before the
  // visible() queries.
  virtual void beginFrame(const Engine& engine);

  // The camera and the fog the next queries see by.
  virtual void look(const Camera& camera, const Fog& fog);
  // Appends to `out` the positions among `parent`'s children (ascending, so the walk keeps
  // its order) of those whose spheres the camera may see. `placement` is the parent's drawn
  // placement.
  virtual void visible(const Engine& engine, const Object& parent, const Mat4& placement, std::vector<std::uint32_t>& out);

  // Children left out by the queries since beginFrame (their subtrees were not walked).
  std::size_t childrenLeftOut() const { return leftOut_; }

  // The walk's list of positions, shared by its levels (each appends, reads, and cuts back).
  std::vector<std::uint32_t> positions;

  // The fog the last frame was drawn with: the frame's fog is only known once its settings
  // are found, so the walk culls by this one and is walked again if the two differ.
  Fog lastFog{.enabled = false};
  bool hasLastFog = false;

  // The user interface's canvases (Engine::findAll) as of the structure version beside them
  // (the largest value: none found yet).
  std::vector<ui::Canvas*> canvases;
  std::uint64_t canvasesVersion = ~std::uint64_t{0};
  // The frame's shown graphics, refilled each frame in the same storage.
  std::vector<ui::GraphicItem> shown;

 private:
  class ChildIndex;
  struct Indexed {
    ObjectId parent;
    std::unique_ptr<ChildIndex> index;
  };
  ChildIndex* indexed(ObjectId parent) const;
  ChildIndex& indexOf(const Engine& engine, const Object& parent, const Mat4& placement);

  std::vector<Indexed> indexes_;  // a level has one or two wide objects
  std::vector<ObjectId> changed_;
  std::unique_ptr<ViewVolume> volume_;
  DepthSpan span_;
  std::uint64_t lastFrame_ = 0;
  std::size_t leftOut_ = 0;
};

}  // namespace engine::render
