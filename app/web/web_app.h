#pragma once
// The browser front-end: one game session driven by the browser's frames.
//
// Lifecycle: main() creates the one WebApp and runs its start steps, each in a browser task
// of its own so that none holds the page for long: the options from the page's address and a
// WebGL 2 context on the page's canvas; the renderer (its programs, meshes and font texture);
// the session with that renderer and the browser's mixer, device, data folder and trace sink;
// one draw of the boot scene, so that the graphics driver has built what the first frame
// draws with before it (main.cpp lets the browser show that draw before the first frame).
// Then the browser calls frame() before each paint until the game quits. The page calls onVisibility() and onBack() from
// its event handlers, between frames (web_bridge.h). The WebApp lives until the page closes.
//
// Sizes: the game lays out for the screen in device pixels (the canvas's CSS size times the
// device pixel ratio, as the touches are measured), and draws stretched onto the canvas's
// drawing buffer, which the page caps in pixels (loader.js). The world inside it is drawn at
// the dynamic resolution's scale (platform/render/dynamic_resolution.h), labels and the
// overlay at the buffer's full resolution.
//
// WebGL context loss (a phone reclaiming GPU memory from a page in the background): nothing
// is drawn while the context is gone, the game goes on; on restore the renderer makes its
// GPU objects again and the next frame draws where the game is.
//
// What happens in a frame, before the engine's own frame: the canvas's size becomes the
// screen's; the browser's pointer events since the last frame are given to the services'
// screen overlay (an ad takes every press) or, frame by frame, to the engine's input
// (pointer_frames.h); the frame's duration comes from the page's clock (frame_clock.h).
// After it: haptics recorded by the Android bridge go to the browser, and after the very
// first frame the page is told that it may take its loading screen away.
//
// Hidden page: the engine is paused at once (its pause handlers run, and whatever they save
// is written to IndexedDB before the browser may close the page), no frames run while
// hidden, and the first frame after the return does not count the hidden time.
//
// Failures: a start step returns false with a one-line error (no WebGL 2, bad content); the page
// shows it. A renderer or mixer that cannot start is logged and the game runs without it.

#include <memory>
#include <string>
#include <vector>

#include "app/common/session.h"
#include "app/web/browser_input.h"
#include "app/web/frame_clock.h"
#include "app/web/page_options.h"
#include "app/web/pointer_frames.h"
#include "app/web/web_device.h"
#include "platform/render/dynamic_resolution.h"
#include "platform/render/renderer.h"

namespace engine::render {
class RenderSystem;
}

namespace app::web {

class WebApp {
 public:
  WebApp();
  ~WebApp();
  // The start's steps, 0 to kStartSteps - 1, in order, each in a browser task of its own.
  static constexpr int kStartSteps = 4;
  [[nodiscard]] bool startStep(int step, std::string* error);
  // One browser frame; false once the run is over (the loop then stops). A frame that asked
  // for scene loads or unloads leaves them (frameUnfinished) to finishFrame(), which the page
  // runs in a browser task of its own before the next frame (the engine's split frames).
  bool frame();
  bool frameUnfinished();
  void finishFrame();
  void onVisibility(bool visible);
  void onBack() { pointers_.addBackPress(); }
  void onContextLost();
  void onContextRestored();

 private:
  bool startPage(std::string* error);
  bool startRenderer(std::string* error);
  bool startSession(std::string* error);
  void warmUpDrawing();
  bool setUpEngine(engine::Engine& engine, std::string* error);
  void updateScreenSize();
  void routePointerEvents();
  void adjustWorldScale(double nowMs);

  PageOptions page_;
  RunOptions options_;
  GameSession session_;
  BrowserInput browserInput_;
  PointerFrames pointers_;
  FrameClock clock_;
  HapticsForwarder haptics_;
  std::unique_ptr<engine::render::RenderSystem> startingRender_;  // made before the session, then the engine's
  engine::render::RenderSystem* render_ = nullptr;
  engine::render::RendererConfig rendererConfig_;
  engine::render::DynamicResolution dynamicResolution_;
  double lastFrameMs_ = -1.0;
  float reportedScale_ = 0.f;
  bool contextLost_ = false;
  std::vector<int> overlayPointers_;  // pointers whose press the screen overlay took
  int width_ = 0;  // the screen the game lays out for, in device pixels
  int height_ = 0;
  int bufferWidth_ = 0;  // the canvas's drawing buffer
  int bufferHeight_ = 0;
  bool visible_ = true;
  bool started_ = false;
  bool firstFrameReported_ = false;
};

}  // namespace app::web
