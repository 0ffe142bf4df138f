// GameManager: the start-up object of the boot scene, which opens the game once the platform is
// ready.
//
// At creation it fixes the frame rate at 60, starts the analytics vendor's asynchronous
// dependency check and initialises the social SDK (without waiting for the check). The check's
// continuation, which may run on a worker thread, does nothing unless the dependencies are
// available; then it turns analytics collection on and sets `PlatformReady`. The per-frame step
// polls the flag; on the first frame that sees it, it switches itself off, initialises remote
// configuration and attribution, and asks the scene manager to open `Gameplay`, exactly once.
// A check that never reports available leaves the splash up and the step polling: the system
// offers no time-out.
#pragma once

#include <atomic>

#include "framework/core/singleton.h"

namespace Plumvane {

class GameManager : public Singleton<GameManager> {
  PLUMVANE_SERVICE(GameManager)

 public:
  // False at start, set true once by the dependency check's continuation, never cleared.
  // Read on the main thread here and by the analytics queue.
  static std::atomic<bool> PlatformReady;

  static constexpr int TargetFrameRate = 60;

  void onCreate() override;
  void onUpdate() override;
};

}  // namespace Plumvane
