// The engine's clocks for one frame.
//
// Game time advances by the frame duration times the time scale; real time by the frame
// duration alone. Headless runs use a fixed frame duration, so every clock is deterministic.
// The smoothed duration is an exponential average, as frame pacing code expects.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0.0;                 // game seconds since start
  double realtimeSinceStartup = 0.0; // real seconds since start, ignores the time scale
  float deltaTime = 0.f;             // game seconds of the current frame
  float unscaledDeltaTime = 0.f;     // real seconds of the current frame
  float smoothDeltaTime = 0.f;
  float timeScale = 1.f;
  std::uint64_t frameCount = 0;      // frames begun since start; 1 during the first frame
  int targetFrameRate = -1;          // -1: the platform's default

  // Step 1 of the frame.
  void advance(double frameSeconds) {
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(frameSeconds);
    deltaTime = static_cast<float>(frameSeconds * timeScale);
    time += frameSeconds * timeScale;
    realtimeSinceStartup += frameSeconds;
    smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
  }
};

}  // namespace engine
