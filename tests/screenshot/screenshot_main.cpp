// plumvane_screenshot: draws the sample frame with the OpenGL ES renderer and writes a PNG.
//
//   plumvane_screenshot [--out FILE.png] [--width N] [--height N] [--visible] [--font FILE]
//
// Needs a display; without a screen, run it under xvfb-run -a -s "-screen 0 1280x2000x24".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_file.h"
#include "render_sample.h"

int main(int argc, char** argv) {
  std::string out = "screenshot.png";
  std::string font = PLUMVANE_FONT_ATLAS_FILE;
  int width = 1080, height = 1920;
  bool visible = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) out = argv[++i];
    else if (arg == "--font" && hasValue) font = argv[++i];
    else if (arg == "--width" && hasValue) width = std::atoi(argv[++i]);
    else if (arg == "--height" && hasValue) height = std::atoi(argv[++i]);
    else if (arg == "--visible") visible = true;
    else {
      std::fprintf(stderr, "usage: plumvane_screenshot [--out FILE.png] [--width N] [--height N] [--visible] [--font FILE]\n");
      return 2;
    }
  }
  if (width < 16 || height < 16 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "plumvane_screenshot: size must be 16..8192 pixels a side\n");
    return 2;
  }
  sample::SampleShot shot = sample::renderSample(width, height, visible, font);
  if (!shot.ok) {
    std::fprintf(stderr, "plumvane_screenshot: %s\n", shot.error.c_str());
    return 1;
  }
  if (!sample::writePng(out, shot.image)) {
    std::fprintf(stderr, "plumvane_screenshot: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("plumvane_screenshot: %d x %d, %d draw calls, %d meshes, %d labels, %d glyphs -> %s\n", shot.image.width,
              shot.image.height, shot.stats.drawCalls, shot.stats.meshes, shot.stats.labels, shot.stats.glyphs, out.c_str());
  return 0;
}
