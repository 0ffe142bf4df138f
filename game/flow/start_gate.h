// StartGate: keeps presses on the start screen's buttons away from the level.
//
// The level starts its run at the first press or touch anywhere (Level's Begin step reads the
// input itself), so without this a press on the start screen's settings button would also
// start the run. The gate stands before the level in the frame's order (its object is authored
// before the level's) and, while the level waits in Begin, holds the level's per-frame step in
// the frames in which the input belongs to the interface: a mouse press that went down on a
// button, a finger that began on one (for as long as it stays on the screen, including the
// frame in which it lifts), and every frame while the settings panel is open (with every
// finger that began while it was). An ad on screen (an interstitial shown between levels, over
// the next level's start screen) takes every press made on it, and every finger that began on
// it for as long as that finger stays down, so closing the ad never starts the run behind it.
// What only covers the screen without a button (the splash fading out, the loading screen) does
// not take presses.
// In every other frame the level's step runs untouched, in the same frame as the press, so a
// press elsewhere starts the run exactly as it would without the gate. Holding and releasing
// are written to the trace by the engine (`enabled` lines of the Level component).
//
// It also shows the start screen while the level waits, and opens the settings panel and the
// skin shop from the start screen's buttons; the shop, like the panel, holds the level for as
// long as it is open, and the start screen is put away behind it meanwhile. Once the level
// has left Begin the gate lets go for good.
#pragma once

#include <set>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Game::Scripts::Flow {

class SettingsPanel;
class SkinShop;
class StartScreen;

class StartGate : public engine::Component {
  ENGINE_COMPONENT(StartGate)
 public:
  static void declareFields(engine::FieldList<StartGate>& f);

  void onStart() override;
  void onUpdate() override;

  // Whether the level's step is being held in this frame.
  bool Holding() const { return holding_; }

  engine::Ref<StartScreen> startScreen;
  engine::Ref<SettingsPanel> settingsPanel;
  engine::Ref<SkinShop> skinShop;

 private:
  bool InputBelongsToInterface();
  bool PanelOpen() const;
  void Hold(bool hold);

  std::set<int> interfaceFingers_;  // fingers that began on the interface and are still down
  bool holding_ = false;
  bool done_ = false;
};

}  // namespace Game::Scripts::Flow
