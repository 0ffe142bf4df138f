// The draw step of the frame (step 9): turns the scene into a RenderFrame and hands it to a
// renderer.
//
// A front-end with a screen adds one RenderSystem to its engine, with the renderer it made
// (createGlRenderer once its context is current); headless runs add none, so nothing is drawn
// and nothing is read for drawing. The system owns its renderer and its frame, which it reuses
// every frame. Overlay layers are the front-end's own additions drawn over the game (the ad
// overlay, toasts), called in the order they were added after the scene is read.
//
// draw() never fails: a renderer that could not start draws nothing (renderer.h).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/system.h"
#include "platform/render/render_frame.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_culling.h"
#include "platform/render/world_frame.h"

namespace engine::render {

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<Renderer> renderer);

  using OverlayLayer = std::function<void(const Engine&, RenderFrame&)>;
  void addOverlayLayer(OverlayLayer layer) { layers_.push_back(std::move(layer)); }

  // Skips drawing while off (a minimised window), keeping the last picture.
  void setDrawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }
  void setOptions(const WorldFrameOptions& options) { options_ = options; }
  // From now on the scene is read with `culling` (scene_culling.h), which leaves the items the
  // camera cannot see unwalked; without one every object is read each frame.
  void setCulling(std::unique_ptr<SceneCulling> culling) { culling_ = std::move(culling); }

  void draw(Engine& engine) override;

  Renderer& renderer() { return *renderer_; }
  const RenderFrame& frame() const { return frame_; }
  // Wall-clock seconds of the last draw step: reading the scene, and submitting to the
  // renderer (the GPU may still be working after that; callers that time it wait for it).
  double lastBuildSeconds() const { return buildSeconds_; }
  double lastSubmitSeconds() const { return submitSeconds_; }

 private:
  std::unique_ptr<Renderer> renderer_;
  RenderFrame frame_;
  std::unique_ptr<SceneCulling> culling_;
  WorldFrameOptions options_;
  std::vector<OverlayLayer> layers_;
  bool drawing_ = true;
  double buildSeconds_ = 0.0;
  double submitSeconds_ = 0.0;
};

}  // namespace engine::render
