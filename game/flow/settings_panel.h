// SettingsPanel: the panel that switches sound effects, music and vibration.
//
// A view with behaviour: it sits on the panel's root object, which is authored hidden, so its
// creation (when the panel is first opened) wires its buttons. Each switch flips one of the
// player's preferences (Preference SfxOn, MusicOn, VibrationOn, which persist) and shows the
// new state on the button. Music follows its switch at once: off stops the music that plays,
// on starts the panel's music again. A switched-on vibration gives a light buzz, so the player
// feels what was switched on. The back key closes the panel. While the panel is open it says
// so (IsOpen), which the start gate reads to keep its presses away from the level.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Flow {

class SettingsPanel : public engine::Component {
  ENGINE_COMPONENT(SettingsPanel)
 public:
  static void declareFields(engine::FieldList<SettingsPanel>& f);

  void onCreate() override;
  void onUpdate() override;

  void Open();
  void Close();
  bool IsOpen() const;
  // Writes each switch's state on its button.
  void Refresh();

  void ToggleSfx();
  void ToggleMusic();
  void ToggleVibration();

  engine::Ref<engine::ui::Button> sfxButton;
  engine::Ref<engine::ui::Text> sfxText;
  engine::Ref<engine::ui::Button> musicButton;
  engine::Ref<engine::ui::Text> musicText;
  engine::Ref<engine::ui::Button> vibrationButton;
  engine::Ref<engine::ui::Text> vibrationText;
  engine::Ref<engine::ui::Button> closeButton;
  std::string onText = "ON";
  std::string offText = "OFF";
  std::string music = "music";
  std::string clickSound = "click";
};

}  // namespace Game::Scripts::Flow
