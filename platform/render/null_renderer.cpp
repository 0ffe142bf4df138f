// The renderer of headless runs: draws nothing, reads back nothing, but counts what each frame
// asked for, so headless tests can check what the engine submitted.
#include "platform/render/renderer.h"

#include "platform/render/projection.h"

namespace engine::render {

namespace {

class NullRenderer final : public Renderer {
 public:
  RendererStatus init(const RendererConfig&) override { return {}; }
  void resize(int, int) override {}
  void draw(const RenderFrame& frame) override {
    RenderStats s;
    s.meshes = static_cast<int>(frame.meshes.size());
    for (const MeshDraw& m : frame.meshes)
      if (m.color.a < 1.f) ++s.transparent;
    s.shadows = static_cast<int>(frame.shadows.size());
    s.particles = static_cast<int>(frame.particles.size());
    for (const WorldLabel& l : frame.labels)
      if (projectToScreen(frame.camera, frame.screenWidth, frame.screenHeight, l.position).z > 0.f) ++s.labels;
    s.overlayItems = static_cast<int>(frame.overlay.size());
    stats_ = s;
  }
  Image readPixels() override { return {}; }
  RenderStats lastStats() const override { return stats_; }

 private:
  RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine::render
