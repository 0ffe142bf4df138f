// A service handed to the engine that the frame loop runs at fixed points of every frame: it is
// told the frame's clocks at step 1 and runs at step 7. The tweens are one (installTweens).
#pragma once

namespace engine {

struct Time;

class FrameService {
 public:
  virtual ~FrameService() = default;
  // Step 1, after the clocks advanced: what a call made during this frame needs to know of it.
  virtual void beginFrame(const Time& time) = 0;
  // Step 7.
  virtual void runFrameStep(const Time& time) = 0;
};

}  // namespace engine
