// plumvane in the browser: the page's program. The page (loader.js, pre.js) has loaded the
// content package and the data folder before main() runs; main starts the game and hands
// the frames to the browser, which calls them before each paint.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/web/generated_sounds.h"
#include "app/web/web_app.h"
#include "app/web/web_bridge.h"

namespace {

app::web::WebApp* g_app = nullptr;

// The rest of a frame that asked for scene loads or unloads, in a browser task of its own
// after the frame's: a scene load is the longest piece of work in a frame, and the page
// answers between the two. It runs before the next frame (which would finish it first).
void finishFrame(void*) { g_app->finishFrame(); }

void runFrame() {
  if (!g_app->frame()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (g_app->frameUnfinished()) emscripten_async_call(finishFrame, nullptr, 0);
}

// Called in the browser's frame that shows the start's last draw: the game's frames begin
// with the next one, so that this frame's commit (waiting for the graphics driver's work on
// that draw) is not added to the game's first.
EM_BOOL startFrames(double, void*) {
  emscripten_set_main_loop(runFrame, 0, false);
  return EM_FALSE;
}

// The start is cut into browser tasks of its own (the sounds, then each of the game's start
// steps), so that the page answers (and paints its loading screen) between them instead of
// being held for the whole start at once.
void startGame(void* step) {
  const int at = static_cast<int>(reinterpret_cast<std::intptr_t>(step));
  // Lives as long as the page: the browser keeps calling its frames after the start.
  if (!g_app) g_app = new app::web::WebApp();
  std::string error;
  if (!g_app->startStep(at, &error)) {
    // The page shows the reason in its message box, instead of a loading bar that never ends.
    plumvane_web_fail(error.c_str());
    return;
  }
  if (at + 1 < app::web::WebApp::kStartSteps)
    emscripten_async_call(startGame, reinterpret_cast<void*>(static_cast<std::intptr_t>(at + 1)), 0);
  else
    emscripten_request_animation_frame(startFrames, nullptr);
}

void makeSounds(void*) {
  // Before the game asks for its sounds: they are made here rather than downloaded.
  app::web::addGeneratedSounds();
  emscripten_async_call(startGame, nullptr, 0);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plumvane_web_on_visibility(int visible) {
  if (g_app) g_app->onVisibility(visible != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void plumvane_web_on_back(void) {
  if (g_app) g_app->onBack();
}

int main() {
  emscripten_async_call(makeSounds, nullptr, 0);
  return EXIT_SUCCESS;
}
