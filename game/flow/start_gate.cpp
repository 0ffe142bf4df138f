#include "game/flow/start_gate.h"

#include "game/flow/screens.h"
#include "game/flow/settings_panel.h"
#include "game/flow/skin_shop.h"
#include "game/level/level.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/services/ad_overlay.h"
#include "platform/ui/event_system.h"

namespace Game::Scripts::Flow {

using Game::Scripts::Level::Level;

void StartGate::declareFields(engine::FieldList<StartGate>& f) {
  f.add("startScreen", &StartGate::startScreen);
  f.add("settingsPanel", &StartGate::settingsPanel);
  f.add("skinShop", &StartGate::skinShop);
}

void StartGate::onStart() {
  StartScreen* screen = startScreen.get();
  if (!screen) return;
  engine::Ref<StartGate> self(this);
  if (engine::ui::Button* button = screen->settingsButton.get()) {
    button->addOnClick([self] {
      StartGate* gate = self.get();
      if (!gate || gate->done_) return;
      if (SettingsPanel* panel = gate->settingsPanel.get()) panel->Open();
    });
  }
  if (engine::ui::Button* button = screen->shopButton.get()) {
    button->addOnClick([self] {
      StartGate* gate = self.get();
      if (!gate || gate->done_) return;
      if (SkinShop* shop = gate->skinShop.get()) shop->Open();
    });
  }
}

void StartGate::onUpdate() {
  if (done_) return;
  Level* level = Level::Instance();
  if (!level) return;
  if (level->CurrentState() != Level::State::Begin) {
    // The run has started (by a press, or by the keyboard's start key): the start screen and
    // the panel go, and the level is never held again.
    Hold(false);
    done_ = true;
    if (StartScreen* screen = startScreen.get()) screen->Show(false);
    if (SettingsPanel* panel = settingsPanel.get()) panel->Close();
    if (SkinShop* shop = skinShop.get()) shop->Close();
    return;
  }
  // The shop fills the screen: the start screen's texts would show through it.
  if (StartScreen* screen = startScreen.get()) {
    const SkinShop* shop = skinShop.get();
    const bool shopOpen = shop && shop->IsOpen();
    if (screen->object().activeSelf() == shopOpen) screen->Show(!shopOpen);
  }
  Hold(InputBelongsToInterface());
}

bool StartGate::InputBelongsToInterface() {
  const engine::Input& input = engine().input();
  const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  const bool panelOpen = PanelOpen();
  // An ad hides the whole screen: a press on it (its close button, most often) is the ad's, and
  // so is a finger that began on it and stays down after it has gone.
  const bool adUp = engine::services::ads::adOnScreen();
  // A press belongs to the interface when a button takes it; what merely covers the screen
  // (the splash fading out, the loading screen) is not asked for anything by a press.
  auto onButton = [&](engine::Vec2 at) { return events && events->buttonAt(at) != nullptr; };

  bool belongs = panelOpen;
  for (const engine::Touch& t : input.touches()) {
    if (t.phase == engine::TouchPhase::Began && (panelOpen || adUp || onButton(t.position))) interfaceFingers_.insert(t.fingerId);
    if (interfaceFingers_.count(t.fingerId)) belongs = true;
  }
  // A touch also drives the primary pointer; a mouse press is the pointer alone.
  if (input.touchCount() == 0 && input.pointerWentDown() && (adUp || onButton(input.pointerPosition()))) belongs = true;
  // A finger that lifted this frame is gone from the next.
  for (const engine::Touch& t : input.touches())
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) interfaceFingers_.erase(t.fingerId);
  return belongs;
}

bool StartGate::PanelOpen() const {
  const SettingsPanel* panel = settingsPanel.get();
  const SkinShop* shop = skinShop.get();
  return (panel && panel->IsOpen()) || (shop && shop->IsOpen());
}

void StartGate::Hold(bool hold) {
  holding_ = hold;
  Level* level = Level::Instance();
  if (level && level->enabled() == hold) level->setEnabled(!hold);
}

}  // namespace Game::Scripts::Flow
