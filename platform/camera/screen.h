// The size of the screen the game is shown on, in pixels.
//
// Front-ends set it when they open their window or canvas and whenever it changes; headless
// runs keep the reference portrait screen of 1080 x 1920. Cameras read it to map between world
// and screen points. Process-wide, as the screen is. A size of zero or less (a minimised
// window) is ignored and the previous size kept, so the aspect ratio never becomes 0 or
// infinite.
#pragma once

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  static int width();
  static int height();
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  // Returns false, keeping the old size, when either side is zero or less.
  static bool setSize(int width, int height);
};

}  // namespace engine
