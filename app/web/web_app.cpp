#include "app/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/common/screen_overlay.h"
#include "app/common/setup.h"
#include "app/web/service_records.h"
#include "app/web/web_bridge.h"
#include "platform/audio/audio_system.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/storage/text_file.h"

#ifdef PLUMVANE_WEB_HAS_OPENAL_MIXER
#include "platform/audio/backend_openal_mixer.h"
#endif

namespace app::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kFontAtlas = "fonts/dejavu-sans.pvfont";

std::string pageQuery() {
  std::string query(256, '\0');
  int length = plumvane_web_url_query(query.data(), static_cast<int>(query.size()));
  if (length >= static_cast<int>(query.size())) {
    query.assign(static_cast<std::size_t>(length) + 1, '\0');
    length = plumvane_web_url_query(query.data(), static_cast<int>(query.size()));
  }
  query.resize(static_cast<std::size_t>(std::max(0, length)));
  return query;
}

// The log goes to the console at its own level, so that an error of the game is an error
// of the page (the browser tests fail on those).
void sendLogToConsole() {
  engine::log::setStderrEnabled(false);
  (void)engine::log::setCapture([](engine::LogLevel level, const std::string& text) {
    const int console = level == engine::LogLevel::Error ? 2 : level == engine::LogLevel::Warning ? 1 : 0;
    plumvane_web_console(console, text.c_str());
  });
}

bool createContext(std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // Smoothed edges cost a multisampled drawing buffer. Screens of 2 or more device pixels per
  // CSS pixel (nearly every phone) show no stairs worth that; a desktop screen does, unless
  // its browser draws on the CPU, where resolving the samples costs dropped frames.
  const bool smoothing = emscripten_get_device_pixel_ratio() < 2.0 && plumvane_web_webgl_in_software() == 0;
  attrs.antialias = smoothing ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    *error = std::string("no WebGL 2 context on the canvas ") + kCanvas;
    return false;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    *error = "the WebGL 2 context could not be made current";
    return false;
  }
  return true;
}

EM_BOOL onWebGlContextLost(int, const void*, void* app) {
  static_cast<WebApp*>(app)->onContextLost();
  return EM_TRUE;  // the page's default would be never to restore it
}

EM_BOOL onWebGlContextRestored(int, const void*, void* app) {
  static_cast<WebApp*>(app)->onContextRestored();
  return EM_TRUE;
}

bool isInDataFolder(const std::string& path) {
  const std::string root = kPlumvaneWebDataDir;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

}  // namespace

WebApp::WebApp() = default;
WebApp::~WebApp() = default;

bool WebApp::startStep(int step, std::string* error) {
  switch (step) {
    case 0: return startPage(error);
    case 1: return startRenderer(error);
    case 2: return startSession(error);
    case 3: warmUpDrawing(); return true;
    default: return true;
  }
}

bool WebApp::startPage(std::string* error) {
  sendLogToConsole();
  page_ = parsePageQuery(pageQuery());
  // The page's script owns the console sink and reads the same switch; it has the last word.
  page_.trace = plumvane_web_trace_enabled() != 0;
  for (const std::string& warning : page_.warnings) engine::log::warning(warning);

  if (!createContext(error)) return false;
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onWebGlContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onWebGlContextRestored);
  updateScreenSize();
  return true;
}

// Before the session, in a task of its own: the renderer's programs, meshes and font texture
// are most of the start's work. The session gives the engine the renderer made here.
bool WebApp::startRenderer(std::string* /*error*/) {
  options_ = runOptionsFor(page_, kPlumvaneWebDataDir);
  // The session sets the same roots again; the font atlas is looked up in them now.
  engine::content::setRoots(contentRoots(options_.contentDir));
  auto renderSystem = std::make_unique<engine::render::RenderSystem>(engine::render::createGlRenderer());
  engine::render::RendererConfig& config = rendererConfig_;
  config.checkErrors = false;
  config.fitToDrawable = true;
  std::string fontError;
  if (!engine::content::resolve(kFontAtlas, &config.fontAtlasPath, &fontError))
    engine::log::error("web: the font atlas is missing, texts are not drawn: " + fontError);
  const engine::render::RendererStatus status = renderSystem->renderer().init(config);
  if (!status) engine::log::error("web: the renderer could not start: " + status.error);
  renderSystem->renderer().resize(bufferWidth_, bufferHeight_);
  renderSystem->addOverlayLayer([](const engine::Engine&, engine::render::RenderFrame& frame) {
    appendScreenOverlay(engine::services::ads::screenOverlay(), frame);
  });
  startingRender_ = std::move(renderSystem);
  return true;
}

bool WebApp::startSession(std::string* error) {
  session_.setFrontEndSetup([this](engine::Engine& engine, std::string* err) { return setUpEngine(engine, err); });
  if (!session_.start(options_, error)) return false;
  if (!browserInput_.attach(kCanvas)) {
    *error = std::string("the browser refused the touch and mouse handlers on ") + kCanvas;
    return false;
  }
  visible_ = plumvane_web_page_visible() != 0;
  if (!visible_) session_.engine().setPaused(true);
  started_ = true;
  return true;
}

// The first draw with each program and state costs the graphics driver its shader and
// pipeline builds (with a software rasteriser, tens of ms that the page's commit waits for).
// Drawing the boot scene once before the first frame moves them out of it. The draw only
// reads the scene (the game's state and its frames stay as they are), and the loading screen
// still covers the canvas.
void WebApp::warmUpDrawing() {
  if (!render_ || !visible_ || contextLost_) return;
  updateScreenSize();
  render_->draw(session_.engine());
}

bool WebApp::setUpEngine(engine::Engine& engine, std::string* /*error*/) {
  engine.setSplitFrames(true);
  if (page_.trace) engine.trace().setListener([](const std::string& line) { plumvane_web_trace(line.c_str()); });

  // The save file, the preferences and the services' records are written to IndexedDB after
  // every change; the page merges the changes of one frame into one write.
  (void)engine::setAfterWriteHook([](const std::string& path) {
    if (!isInDataFolder(path)) return;
    // The records only grow, and all of the folder goes to IndexedDB: they are kept short.
    std::string trimError;
    if (isServiceRecord(path, kPlumvaneWebDataDir) &&
        !trimRecordFile(path, kServiceRecordLimitBytes, kServiceRecordKeepBytes, &trimError))
      engine::log::warning("web: " + trimError);
    plumvane_web_sync_data();
  });

  (void)engine::device::setCurrent(std::make_unique<WebDevice>());
  // The page draws the ads, so they stay until the player closes them.
  engine::services::ads::setAdCloseMode(engine::services::ads::AdCloseMode::ByUser);

  render_ = &engine.addSystem(std::move(startingRender_));

#ifdef PLUMVANE_WEB_HAS_OPENAL_MIXER
  // Browsers hold the sound back until the first touch, and warn about every sound tried
  // before it: the mixer makes its audio context only once the page has seen a gesture.
  engine::Engine* e = &engine;
  std::string audioError;
  if (auto mixer = engine::audio::createOpenAlMixer([e] { return e->time().realtimeSinceStartup; }, &audioError,
                                                    [] { return plumvane_web_audio_unlocked() != 0; }))
    engine::audio::AudioSystem::of(engine).setMixer(std::move(mixer));
  else
    engine::log::warning("web: no sound: " + audioError);
#endif
  return true;
}

void WebApp::updateScreenSize() {
  int bw = 0;
  int bh = 0;
  double cssW = 0.0;
  double cssH = 0.0;
  if (emscripten_get_canvas_element_size(kCanvas, &bw, &bh) != EMSCRIPTEN_RESULT_SUCCESS || bw <= 0 || bh <= 0) return;
  if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) cssW = cssH = 0.0;
  // The device's pixels, rounded as the page rounds the buffer's; without a CSS size (not laid
  // out yet) the buffer is all there is.
  const double ratio = emscripten_get_device_pixel_ratio();
  int w = static_cast<int>(std::lround(cssW * ratio));
  int h = static_cast<int>(std::lround(cssH * ratio));
  if (w <= 0 || h <= 0) {
    w = bw;
    h = bh;
  }
  if (bw != bufferWidth_ || bh != bufferHeight_) {
    bufferWidth_ = bw;
    bufferHeight_ = bh;
    if (render_) render_->renderer().resize(bw, bh);
  }
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  (void)engine::Screen::setSize(w, h);
  browserInput_.setScreenSize(w, h);
}

void WebApp::adjustWorldScale(double nowMs) {
  const double interval = lastFrameMs_ >= 0.0 ? nowMs - lastFrameMs_ : 0.0;
  lastFrameMs_ = nowMs;
  if (!render_ || contextLost_) return;
  const float scale = dynamicResolution_.addFrame(interval);
  if (scale == reportedScale_) return;
  reportedScale_ = scale;
  render_->renderer().setWorldScale(scale);
  plumvane_web_render_scale(scale);
}

void WebApp::onContextLost() {
  if (contextLost_) return;
  contextLost_ = true;
  engine::log::warning("web: the WebGL context was lost; drawing stops until the browser restores it");
  if (render_) {
    render_->renderer().contextLost();
    render_->setDrawing(false);
  }
  plumvane_web_context_event(0);
}

void WebApp::onContextRestored() {
  if (!contextLost_) return;
  contextLost_ = false;
  if (render_) {
    engine::render::Renderer& renderer = render_->renderer();
    const engine::render::RendererStatus status = renderer.init(rendererConfig_);
    if (!status) {
      engine::log::error("web: the renderer could not start again on the restored WebGL context: " + status.error);
    } else {
      renderer.resize(bufferWidth_, bufferHeight_);
      renderer.setWorldScale(dynamicResolution_.scale());
      render_->setDrawing(true);
      engine::log::info("web: the WebGL context was restored; drawing again");
    }
  }
  dynamicResolution_.restart();
  plumvane_web_context_event(1);
}

void WebApp::routePointerEvents() {
  std::vector<PointerEvent> events = browserInput_.take();
  if (page_.autoplay) return;  // the bot plays; the page's pointer does not join in
  engine::services::ads::ScreenOverlay overlay = engine::services::ads::screenOverlay();
  for (const PointerEvent& e : events) {
    auto taken = std::find(overlayPointers_.begin(), overlayPointers_.end(), e.id);
    if (taken != overlayPointers_.end()) {
      // The rest of a press the overlay took is the overlay's too.
      if (e.kind == PointerEvent::Kind::Ended || e.kind == PointerEvent::Kind::Canceled) overlayPointers_.erase(taken);
      continue;
    }
    if (e.kind == PointerEvent::Kind::Began) {
      const OverlayPart part = overlayHit(overlay, {e.x, e.y}, width_, height_);
      if (part != OverlayPart::None) {
        // A press can take the ad away (its close button): later presses see what is left.
        if (pressOverlay(part)) overlay = engine::services::ads::screenOverlay();
        overlayPointers_.push_back(e.id);
        continue;
      }
    }
    pointers_.add(e);
  }
}

bool WebApp::frame() {
  if (!started_ || session_.over()) return false;
  if (!visible_) return true;
  updateScreenSize();
  routePointerEvents();
  engine::Engine& engine = session_.engine();
  for (const engine::InputEvent& e : pointers_.takeFrame()) engine.input().inject(e);

  const double now = emscripten_get_now();
  adjustWorldScale(now);
  session_.frame(clock_.next(now));
  haptics_.forward();
  if (!firstFrameReported_) {
    firstFrameReported_ = true;
    plumvane_web_first_frame_drawn();
  }
  if (session_.over()) {
    // The run's end line follows everything of its last frame.
    session_.finishFrame();
    session_.finish();
    return false;
  }
  return true;
}

bool WebApp::frameUnfinished() { return started_ && session_.engine().frameUnfinished(); }

void WebApp::finishFrame() {
  if (started_) session_.finishFrame();
}

void WebApp::onVisibility(bool visible) {
  if (!started_ || visible == visible_) return;
  visible_ = visible;
  // At once, not at the next frame: the browser runs no frames while the page is hidden,
  // and a phone may close a hidden page without showing it again. The pause handlers see the
  // frame before whole, as between any two frames.
  session_.finishFrame();
  session_.engine().setPaused(!visible);
  if (visible) {
    clock_.restart();
    lastFrameMs_ = -1.0;
    dynamicResolution_.restart();
  }
}

}  // namespace app::web
