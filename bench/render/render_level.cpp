// The cost of a frame of the first level in a real window, split into simulating and drawing.
//
// The level is played by the replay of the screenshot test (the route to the boss, then the
// boss fight), frame by frame at the fixed 1/60 s step, with the renderer of the desktop
// front-end. Each frame is timed in three parts:
//   simulate  the engine's frame without its draw step (steps 1-8 and 10-11)
//   build     reading the scene into the frame description (world_frame.h)
//   draw      build + submitting to the renderer + waiting for the GPU to finish it
// Presenting (the buffer swap) is the window system's and is timed on its own. The figures
// are medians, 95th percentiles and the worst frame, in milliseconds, over all frames after
// the first ten (which load the scene and compile shaders). It also prints the most meshes,
// triangles and draw calls of a frame, and the heap allocations of each frame, simulated and
// drawn (the scale benchmark's counter, bench/level-scale/allocation_counter.h).
//
//   bench_render_level [--screen WxH] [--msaa N] [--frames N] [--replay FILE] [--level FILE]
//   bench_render_level --write-scale-level N FILE
//
// Defaults: 1080x1920 (the reference screen), the samples the desktop front-end would take
// there (render_quality.h), 1440 frames. --level plays another level file in the first
// level's place (same flow, same replay); --write-scale-level writes the generated level of
// N items (bench/level-scale/generated_level.h) and exits, e.g. for the draw of a 10,000-item level:
//   bench_render_level --write-scale-level 10000 /tmp/scale10000.json
//   bench_render_level --level /tmp/scale10000.json
// Run it under xvfb-run -a -s "-screen 0 1280x2048x24" for Mesa's software rasteriser.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "app/common/session.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/render_quality.h"
#include "bench/level-scale/allocation_counter.h"
#include "bench/level-scale/generated_level.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  std::vector<double> values;  // milliseconds
  void add(double seconds) { values.push_back(seconds * 1000.0); }
  double at(double q) {
    if (values.empty()) return 0.0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
  }
  double worst() { return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()); }
};

void report(const char* name, Figures& f) {
  std::printf("  %-9s median %7.2f ms   p95 %7.2f ms   worst %7.2f ms\n", name, f.at(0.5), f.at(0.95), f.worst());
}

bool parseSize(const std::string& s, int* w, int* h) { return std::sscanf(s.c_str(), "%dx%d", w, h) == 2 && *w > 0 && *h > 0; }

bool writeFile(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// A content root holding `levelFile` as the first level's file: searched before the built-in
// content, it stands in for levels/level01.json and nothing else.
bool makeLevelRoot(const std::string& levelFile, const std::filesystem::path& root, std::string* error) {
  std::ifstream in(levelFile, std::ios::binary);
  if (!in) {
    *error = "cannot read the level " + levelFile;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  std::filesystem::create_directories(root / "levels", ec);
  if (ec) {
    *error = "cannot make the folder " + (root / "levels").string() + ": " + ec.message();
    return false;
  }
  return writeFile((root / "levels" / "level01.json").string(), text, error);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1080, height = 1920, msaa = -1;  // -1: as the desktop front-end chooses
  std::uint64_t frames = 1440;
  std::string replay = std::string(PLUMVANE_SOURCE_DIR) + "/tests/screenshot/data/level01_to_boss.jsonl";
  std::string level;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--screen" && hasValue && parseSize(argv[i + 1], &width, &height)) {
      ++i;
    } else if (a == "--msaa" && hasValue) {
      msaa = std::atoi(argv[++i]);
    } else if (a == "--frames" && hasValue) {
      frames = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--replay" && hasValue) {
      replay = argv[++i];
    } else if (a == "--level" && hasValue) {
      level = argv[++i];
    } else if (a == "--write-scale-level" && i + 2 < argc) {
      const int items = std::atoi(argv[i + 1]);
      std::string error;
      if (items <= 0 || !writeFile(argv[i + 2], bench::generateLevel(items).json, &error)) {
        std::fprintf(stderr, "bench_render_level: %s\n", items <= 0 ? "--write-scale-level needs a count above 0" : error.c_str());
        return 2;
      }
      return 0;
    } else {
      std::fprintf(stderr,
                   "usage: bench_render_level [--screen WxH] [--msaa N] [--frames N] [--replay FILE] [--level FILE]\n"
                   "       bench_render_level --write-scale-level N FILE\n");
      return 2;
    }
  }
  const std::filesystem::path levelRoot = std::filesystem::temp_directory_path() / "plumvane-bench-render-level";
  if (!level.empty()) {
    std::string error;
    if (!makeLevelRoot(level, levelRoot, &error)) {
      std::fprintf(stderr, "bench_render_level: %s\n", error.c_str());
      return 2;
    }
  }

  app::desktop::DesktopWindow window;
  std::string error;
  if (!window.open(width, height, "Plumvane draw benchmark", &error)) {
    std::fprintf(stderr, "bench_render_level: %s\n", error.c_str());
    return 2;
  }
  window.setSwapInterval(0);
  app::desktop::WindowGeometry g = window.geometry();
  (void)engine::Screen::setSize(g.framebufferWidth, g.framebufferHeight);
  engine::log::setStderrEnabled(false);

  app::RunOptions options;
  options.frontEnd = app::FrontEnd::Window;
  options.scene = "Gameplay";
  options.inputFile = replay;
  options.frames = frames;
  options.dataDir = (std::filesystem::temp_directory_path() / "plumvane-bench-render").string();
  std::filesystem::remove_all(options.dataDir);

  engine::render::RenderSystem* renderSystem = nullptr;
  app::GameSession session;
  session.setFrontEndSetup([&](engine::Engine& e, std::string* err) {
    if (!level.empty()) {
      std::vector<std::string> roots = engine::content::roots();
      roots.insert(roots.begin(), levelRoot.string());
      engine::content::setRoots(roots);
    }
    auto renderer = engine::render::createGlRenderer();
    engine::render::RendererStatus status = renderer->init({.fontAtlasPath = PLUMVANE_FONT_ATLAS_FILE, .msaaSamples = 0});
    if (msaa < 0) msaa = app::desktop::multisamplesFor(renderer->deviceName(), g.framebufferWidth, g.framebufferHeight);
    if (status && msaa > 0) status = renderer->init({.fontAtlasPath = PLUMVANE_FONT_ATLAS_FILE, .msaaSamples = msaa});
    if (!status) {
      *err = status.error;
      return false;
    }
    renderer->resize(g.framebufferWidth, g.framebufferHeight);
    renderSystem = &e.addSystem(std::make_unique<engine::render::RenderSystem>(std::move(renderer)));
    renderSystem->setCulling(std::make_unique<engine::render::SceneCulling>());
    return true;
  });
  if (!session.start(options, &error)) {
    std::fprintf(stderr, "bench_render_level: %s\n", error.c_str());
    return 2;
  }
  engine::render::Renderer& renderer = renderSystem->renderer();

  Figures simulate, build, draw, present, whole, allocations;
  std::size_t mostMeshes = 0, mostOverlay = 0;
  int mostDrawCalls = 0, mostTriangles = 0;
  for (std::uint64_t frame = 1; !session.over(); ++frame) {
    const std::uint64_t allocatedBefore = bench::allocationsSoFar();
    Clock::time_point t0 = Clock::now();
    session.frame(1.0 / 60.0);
    Clock::time_point t1 = Clock::now();
    const std::uint64_t allocatedInFrame = bench::allocationsSoFar() - allocatedBefore;
    renderer.finish();
    Clock::time_point t2 = Clock::now();
    window.swap();
    Clock::time_point t3 = Clock::now();
    if (frame <= 10) continue;
    const double frameSeconds = std::chrono::duration<double>(t1 - t0).count();
    const double built = renderSystem->lastBuildSeconds(), submitted = renderSystem->lastSubmitSeconds();
    const double finished = std::chrono::duration<double>(t2 - t1).count();
    simulate.add(frameSeconds - built - submitted);
    build.add(built);
    draw.add(built + submitted + finished);
    present.add(std::chrono::duration<double>(t3 - t2).count());
    whole.add(std::chrono::duration<double>(t3 - t0).count());
    allocations.values.push_back(static_cast<double>(allocatedInFrame));
    mostMeshes = std::max(mostMeshes, renderSystem->frame().meshes.size());
    mostOverlay = std::max(mostOverlay, renderSystem->frame().overlay.size());
    mostDrawCalls = std::max(mostDrawCalls, renderer.lastStats().drawCalls);
    mostTriangles = std::max(mostTriangles, renderer.lastStats().meshTriangles);
  }
  session.finish();

  std::printf("%s, %dx%d, %d samples, %zu frames timed, on %s\n", level.empty() ? "first level" : level.c_str(),
              g.framebufferWidth, g.framebufferHeight, msaa, draw.values.size(), renderer.deviceName().c_str());
  std::printf("  (up to %zu meshes of %d triangles, %d draw calls and %zu overlay items a frame)\n", mostMeshes,
              mostTriangles, mostDrawCalls, mostOverlay);
  std::printf("  heap allocations in a frame (simulated and drawn): median %.0f, p95 %.0f, most %.0f\n", allocations.at(0.5),
              allocations.at(0.95), allocations.worst());
  report("simulate", simulate);
  report("build", build);
  report("draw", draw);
  report("present", present);
  report("frame", whole);
  return 0;
}
