/*
 * Builds the frame from the scene, lets the overlay layers add to it, submits it and times both
 * halves.
 */
#include "platform/render/render_system.h"

#include <cassert>
#include <chrono>

#include "platform/core/engine.h"

namespace engine::render {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  assert(renderer_ && "RenderSystem needs a renderer");
}

void RenderSystem::draw(Engine& engine) {
  // Leaves before touching anything, so frame() and both timings keep the last drawn frame's
  // values.
  if (!drawing_) return;
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  if (culling_)
    buildWorldFrame(engine, frame_, options_, *culling_);
  else
    buildWorldFrame(engine, frame_, options_);
  // Layers need the built frame to draw over; their time counts as building.
  for (const OverlayLayer& layer : layers_) layer(engine, frame_);
  Clock::time_point built = Clock::now();
  renderer_->draw(frame_);
  Clock::time_point submitted = Clock::now();
  buildSeconds_ = std::chrono::duration<double>(built - start).count();
  submitSeconds_ = std::chrono::duration<double>(submitted - built).count();
}

}  // namespace engine::render
