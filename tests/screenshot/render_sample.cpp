/*
 * One pass from window to pixels, stopping at the first step that fails; ok turns true only at the
 * very end, so an early return leaves it false with the step's message in error.
 */
#include "render_sample.h"

#include "gl_window.h"

namespace sample {

SampleShot renderSample(int width, int height, bool visible, const std::string& fontAtlasPath) {
  SampleShot shot;
  GlWindow window;
  if (!window.open(width, height, visible, &shot.error)) return shot;
  int fbWidth = 0, fbHeight = 0;
  window.framebufferSize(&fbWidth, &fbHeight);
  {
    auto renderer = engine::render::createGlRenderer();
    engine::render::RendererStatus status = renderer->init({.fontAtlasPath = fontAtlasPath, .msaaSamples = 4});
    if (!status) {
      shot.error = status.error;
      return shot;
    }
    // Sized by the framebuffer, not the request: at twice the scale, 540 x 960 asked for is drawn
    // as 1080 x 1920.
    renderer->resize(fbWidth, fbHeight);
    shot.scene = makeSampleScene(fbWidth, fbHeight);
    renderer->draw(shot.scene.frame);
    shot.image = renderer->readPixels();
    shot.stats = renderer->lastStats();
  }  // the renderer frees its GL objects while the context is still current
  if (shot.image.empty()) {
    shot.error = "reading the pixels back failed";
    return shot;
  }
  shot.ok = true;
  return shot;
}

}  // namespace sample
