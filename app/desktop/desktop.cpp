// The window front-end's loop: window events in, one engine frame, the picture out.
#include "app/desktop/desktop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/common/screen_overlay.h"
#include "app/common/session.h"
#include "app/desktop/desktop_input.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/png_file.h"
#include "app/desktop/render_quality.h"
#include "app/headless/headless.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/backend_openal_mixer.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/simulated_ad_network.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
namespace ads = engine::services::ads;

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// The longest step an interactive frame takes: a stall (a dragged window, a debugger) is not a
// leap through the level.
constexpr double kLongestStep = 0.1;
constexpr int kDefaultFrameRate = 60;
const char* const kFontAtlas = "fonts/dejavu-sans.pvfont";

engine::InputEvent keyEvent(engine::Key key, bool down) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Key;
  e.key = key;
  e.down = down;
  return e;
}

engine::InputEvent applicationEvent(engine::InputEvent::Kind kind, bool down) {
  engine::InputEvent e;
  e.kind = kind;
  e.down = down;
  return e;
}

// Ctrl+C in the terminal (or a TERM from outside) ends the run as closing the window does: the
// quit handlers run and the session writes its end, rather than losing the trace's tail.
std::atomic<bool> stopAsked{false};
extern "C" void onStopSignal(int) { stopAsked.store(true); }

bool saveScreenshot(engine::render::Renderer& renderer, const std::string& path, std::string* error) {
  return desktop::writePng(path, renderer.readPixels(), error);
}

// Everything the window adds to the engine before the boot scene loads.
class DesktopSetup {
 public:
  explicit DesktopSetup(const desktop::WindowGeometry& geometry) : geometry_(geometry) {}

  bool operator()(engine::Engine& e, std::string* error) {
    std::string atlas;
    std::string atlasError;
    if (!engine::content::resolve(kFontAtlas, &atlas, &atlasError)) {
      std::fprintf(stderr, "plumvane: no text will be drawn: %s\n", atlasError.c_str());
      atlas.clear();
    }
    std::unique_ptr<engine::render::Renderer> renderer = engine::render::createGlRenderer();
    engine::render::RendererStatus status = renderer->init({.fontAtlasPath = atlas, .msaaSamples = desktop::kSmoothSamples});
    const int samples = desktop::multisamplesFor(renderer->deviceName(), geometry_.framebufferWidth, geometry_.framebufferHeight);
    if (status && samples != desktop::kSmoothSamples) status = renderer->init({.fontAtlasPath = atlas, .msaaSamples = samples});
    if (!status) {
      *error = status.error;
      return false;
    }
    renderer->resize(geometry_.framebufferWidth, geometry_.framebufferHeight);
    renderSystem = &e.addSystem(std::make_unique<engine::render::RenderSystem>(std::move(renderer)));
    renderSystem->setCulling(std::make_unique<engine::render::SceneCulling>());
    renderSystem->addOverlayLayer(
        [](const engine::Engine&, engine::render::RenderFrame& frame) { appendScreenOverlay(ads::screenOverlay(), frame); });

    std::string soundError;
    engine::Engine* engine = &e;
    if (auto mixer = engine::audio::createOpenAlMixer([engine] { return engine->time().realtimeSinceStartup; }, &soundError))
      engine::audio::AudioSystem::of(e).setMixer(std::move(mixer));
    else
      std::fprintf(stderr, "plumvane: playing without sound: %s\n", soundError.c_str());
    return true;
  }

  engine::render::RenderSystem* renderSystem = nullptr;

 private:
  desktop::WindowGeometry geometry_;
};

}  // namespace

int runDesktop(const RunOptions& options) {
  const bool scripted = options.frames.has_value() || !options.inputFile.empty();
  const int width = options.screenGiven ? options.screenWidth : kDefaultWidth;
  const int height = options.screenGiven ? options.screenHeight : kDefaultHeight;

  // Declared before the session: the renderer inside the engine is freed while the window's
  // context still exists.
  desktop::DesktopWindow window;
  std::string error;
  if (!window.open(width, height, "Plumvane", &error)) {
    if (options.frontEnd == FrontEnd::Window) {
      std::fprintf(stderr, "plumvane: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr, "plumvane: %s; running headless\n", error.c_str());
    return runHeadless(options);
  }
  window.setSwapInterval(scripted ? 0 : 1);
  desktop::WindowGeometry geometry = window.geometry();
  (void)engine::Screen::setSize(geometry.framebufferWidth, geometry.framebufferHeight);
  // A person closes the ads drawn on screen; a scripted run lets them close by themselves, as
  // headless runs do, so that its trace is the headless one.
  ads::setAdCloseMode(scripted ? ads::AdCloseMode::AfterLength : ads::AdCloseMode::ByUser);

  GameSession session;
  DesktopSetup setup(geometry);
  session.setFrontEndSetup([&setup](engine::Engine& e, std::string* err) { return setup(e, err); });
  if (!session.start(options, &error)) {
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 2;
  }
  engine::render::RenderSystem& renderSystem = *setup.renderSystem;
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  engine::Engine& e = session.engine();

  const double fixedStep = 1.0 / options.fps;
  Clock::time_point last = Clock::now();
  bool paused = false;
  bool pressTakenByOverlay = false;
  int screenshots = 0;
  while (!session.over()) {
    desktop::WindowEvents events = window.poll(paused);

    geometry = window.geometry();
    if (engine::Screen::setSize(geometry.framebufferWidth, geometry.framebufferHeight))
      renderSystem.renderer().resize(geometry.framebufferWidth, geometry.framebufferHeight);

    bool stepNow = !paused;
    if (stopAsked.exchange(false)) events.closeRequested = true;
    if (events.closeRequested) {
      e.input().inject(applicationEvent(engine::InputEvent::Kind::Quit, true));
      stepNow = true;
    }
    const bool wantPause = !window.focused() || window.iconified();
    if (wantPause != paused) {
      paused = wantPause;
      e.input().inject(applicationEvent(engine::InputEvent::Kind::Pause, paused));
      renderSystem.setDrawing(!window.iconified());
      stepNow = true;  // the frame that delivers the pause; frames then stop until the resume
      last = Clock::now();
    }

    for (const desktop::WindowEvents::Button& b : events.buttons) {
      if (b.down) {
        // A press on the ad or the banner is theirs; the game sees neither it nor its release.
        desktop::WindowGeometry g = geometry;
        OverlayPart part = overlayHit(ads::screenOverlay(), b.at, g.framebufferWidth, g.framebufferHeight);
        pressTakenByOverlay = part != OverlayPart::None;
        if (pressTakenByOverlay) {
          (void)pressOverlay(part);
          continue;
        }
      } else if (pressTakenByOverlay) {
        pressTakenByOverlay = false;
        continue;
      }
      e.input().inject(desktop::pointerEvent(b.down, b.at));
    }
    // Like a finger, the pointer is only followed while it is pressed.
    if (events.moved && window.cursorButtonHeld() && !pressTakenByOverlay)
      e.input().inject(desktop::moveEvent(events.cursor));

    bool screenshotAsked = false;
    for (const desktop::WindowEvents::KeyChange& k : events.keys) {
      std::optional<engine::Key> key = desktop::engineKey(k.glfwKey);
      if (!key) continue;
      e.input().inject(keyEvent(*key, k.down));
      if (*key == engine::Key::F12 && k.down) screenshotAsked = true;
    }

    if (!stepNow) continue;
    Clock::time_point now = Clock::now();
    double step = scripted ? fixedStep : std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestStep);
    last = now;
    session.frame(step);

    if (screenshotAsked) {
      std::string path = "plumvane-screenshot-" + std::to_string(e.time().frameCount) + "-" + std::to_string(++screenshots) + ".png";
      if (std::string why; saveScreenshot(renderSystem.renderer(), path, &why))
        std::fprintf(stderr, "plumvane: screenshot %s\n", path.c_str());
      else
        std::fprintf(stderr, "plumvane: %s\n", why.c_str());
    }
    if (std::string why; session.over() && !options.screenshotFile.empty() &&
                         !saveScreenshot(renderSystem.renderer(), options.screenshotFile, &why))
      session.addOutputError(why);
    window.swap();

    if (!scripted) {
      // Vsync paces most displays; this keeps to the game's target rate where it does not.
      const int rate = e.time().targetFrameRate > 0 ? e.time().targetFrameRate : kDefaultFrameRate;
      const Clock::time_point next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
      if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  session.finish();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  for (const std::string& why : session.outputErrors()) std::fprintf(stderr, "plumvane: %s\n", why.c_str());
  return session.outputErrors().empty() ? 0 : 1;
}

}  // namespace app
