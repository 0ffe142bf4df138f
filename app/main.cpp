// plumvane: the one program of the native front-ends. A window where there is a display,
// headless otherwise; --window and --headless force either.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/common/check_level.h"
#include "app/common/options.h"
#include "app/headless/headless.h"

#ifdef PLUMVANE_HAS_WINDOW
#include "app/desktop/desktop.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::RunOptions options;
  std::string error;
  if (!app::parseOptions(args, &options, &error)) {
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::helpText().c_str(), stdout);
    return 0;
  }
  if (!options.checkLevel.empty()) return app::runCheckLevel(options);
  bool window = options.frontEnd == app::FrontEnd::Window;
  if (options.frontEnd == app::FrontEnd::Auto) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    window = (display && *display) || (wayland && *wayland);
  }
  // A headless run draws nothing, so a picture of it would be blank: refused rather than
  // quietly left unwritten.
  if (!window && !options.screenshotFile.empty()) {
    std::fprintf(stderr, "plumvane: --screenshot needs a window (a headless run draws nothing); add --window\n");
    return 2;
  }
#ifdef PLUMVANE_HAS_WINDOW
  if (window) return app::runDesktop(options);
#else
  if (window && options.frontEnd == app::FrontEnd::Window) {
    std::fprintf(stderr, "plumvane: this build has no window front-end\n");
    return 2;
  }
#endif
  return app::runHeadless(options);
}
