// The renderer: draws one RenderFrame per call onto the current drawable.
//
// Lifecycle: create one (createGlRenderer for a window with an OpenGL ES 3 / WebGL2 context
// current on this thread, createNullRenderer for headless runs), init() it once, then call
// resize() whenever the drawable changes size and draw() once per frame. The renderer owns
// its GPU objects and frees them when destroyed, which must happen while its context is still
// current. It keeps nothing of a frame after draw() returns.
//
// Failures: init() returns what failed (a missing or broken font atlas, a shader that does not
// compile, a context without OpenGL ES 3) and the renderer then draws nothing. draw() never
// fails: items it cannot draw (a label without a font, a point behind the camera) are left out.
//
// createGlRenderer is defined in the GL backend: only front-ends that link plumvane_backend_gl
// may call it. The null renderer is part of plumvane_platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_frame.h"

namespace engine::render {

struct RendererConfig {
  // The baked atlas (tools/fontbake). Empty: no text is drawn, which suits tests of geometry.
  std::string fontAtlasPath;
  // Draw through an offscreen multisampled buffer with this many samples (clamped to what
  // the GPU offers) and resolve it onto the drawable: smooth edges where the drawable itself
  // has no multisampling. 0 or 1: draw straight onto the drawable.
  int msaaSamples = 0;
  // Ask the graphics API for its error state after each frame (RenderStats::backendError).
  // A browser answers that question only after the GPU has caught up with everything sent, a
  // stall of the whole frame; its front-end turns this off.
  bool checkErrors = true;
  // Stretch each frame over the whole drawable given to resize(), whatever the frame's own
  // screen size (a browser canvas whose drawing buffer holds fewer pixels than the screen the
  // game lays out for). Off: the frame's screen size is the viewport, from the bottom-left.
  bool fitToDrawable = false;
};

struct RendererStatus {
  bool ok = true;
  std::string error;  // what failed, naming the file or the shader
  explicit operator bool() const { return ok; }
};

// RGBA pixels, 8 bits per channel, top row first (the order image files use).
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) counted from the bottom-left, as screen coordinates are.
  struct Pixel {
    std::uint8_t r, g, b, a;
    constexpr bool operator==(const Pixel&) const = default;
  };
  Pixel atScreen(int x, int y) const;
};

// What the last draw() did, for tests and a frame-time overlay.
struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;        // mesh draws submitted, opaque and transparent
  int meshTriangles = 0; // triangles of those meshes, at the cuts drawn
  int transparent = 0;
  int shadows = 0;
  int particles = 0;
  int labels = 0;        // labels drawn (in front of the camera)
  int overlayItems = 0;
  int glyphs = 0;
  unsigned backendError = 0;  // the graphics API's first error code raised while drawing, 0 for none
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  [[nodiscard]] virtual RendererStatus init(const RendererConfig& config) = 0;
  // Size of the drawable in pixels; the frame's screen size decides the layout, this one the
  // viewport when the frame gives none (or always, with fitToDrawable).
  virtual void resize(int width, int height) = 0;
  virtual void draw(const RenderFrame& frame) = 0;
  // Draws the world (meshes, shadows, particles) at this fraction of the drawable's width and
  // height, stretched over the drawable; world labels and the overlay stay at full resolution,
  // so texts keep sharp. 1 (the default) draws everything at full resolution. Clamped to
  // kMinWorldScale..1. The scale takes effect at the next draw().
  virtual void setWorldScale(float /*scale*/) {}
  // The graphics context and every object made in it are gone (a browser's WebGL context lost
  // under memory pressure). The renderer forgets its objects without freeing them and draws
  // nothing until init() is called again on the restored context.
  virtual void contextLost() {}
  // Waits until the GPU has carried out everything drawn so far (for timing: draw() only
  // submits, and a GPU may work on long after it returned).
  virtual void finish() {}
  // The drawable's current content (the last frame drawn); empty when nothing can be read.
  [[nodiscard]] virtual Image readPixels() = 0;
  virtual RenderStats lastStats() const = 0;
  // What draws: the GPU's (or software rasteriser's) name, empty when there is none.
  virtual std::string deviceName() const { return {}; }
};

inline constexpr float kMinWorldScale = 0.25f;

[[nodiscard]] std::unique_ptr<Renderer> createNullRenderer();
[[nodiscard]] std::unique_ptr<Renderer> createGlRenderer();

}  // namespace engine::render
