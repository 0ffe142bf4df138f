/*
 * Lets the player flip three stored preferences and shows their state as text. A button press runs
 * a toggle, which reads the preference, writes the opposite value, gives its sound or buzz and
 * ends in `Refresh`. The labels are read back from `Preference` each time, so the panel keeps no
 * copy of the state that could drift. Without a `Preference` instance the toggles and `Refresh` do
 * nothing.
 */
#include "game/flow/settings_panel.h"

#include "framework/data/preference.h"
#include "game/flow/feedback.h"
#include "game/flow/screens.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"

namespace Game::Scripts::Flow {

void SettingsPanel::declareFields(engine::FieldList<SettingsPanel>& f) {
  f.add("sfxButton", &SettingsPanel::sfxButton);
  f.add("sfxText", &SettingsPanel::sfxText);
  f.add("musicButton", &SettingsPanel::musicButton);
  f.add("musicText", &SettingsPanel::musicText);
  f.add("vibrationButton", &SettingsPanel::vibrationButton);
  f.add("vibrationText", &SettingsPanel::vibrationText);
  f.add("closeButton", &SettingsPanel::closeButton);
  f.add("onText", &SettingsPanel::onText);
  f.add("offText", &SettingsPanel::offText);
  f.add("music", &SettingsPanel::music);
  f.add("clickSound", &SettingsPanel::clickSound);
}

void SettingsPanel::onCreate() {
  engine::Ref<SettingsPanel> self(this);
  // The click handler holds a `Ref` and looks the panel up at each press, so a press that comes
  // after the panel has gone does nothing instead of using a dead pointer.
  auto wire = [&](const engine::Ref<engine::ui::Button>& button, void (SettingsPanel::*action)()) {
    if (engine::ui::Button* b = button.get())
      b->addOnClick([self, action] {
        if (SettingsPanel* panel = self.get()) (panel->*action)();
      });
  };
  wire(sfxButton, &SettingsPanel::ToggleSfx);
  wire(musicButton, &SettingsPanel::ToggleMusic);
  wire(vibrationButton, &SettingsPanel::ToggleVibration);
  wire(closeButton, &SettingsPanel::Close);
  Refresh();
}

void SettingsPanel::onUpdate() {
  if (engine().input().keyWentDown(engine::Key::Escape)) Close();
}

void SettingsPanel::Open() {
  ShowObject(object(), true);
  // `onCreate` refreshes too, but only once; this call picks up changes made since the panel was
  // last open.
  Refresh();
}

void SettingsPanel::Close() {
  // Closing a panel that is already closed must not play the click again.
  if (!IsOpen()) return;
  PlayEffect(clickSound);
  ShowObject(object(), false);
}

bool SettingsPanel::IsOpen() const { return object().activeInHierarchy(); }

void SettingsPanel::Refresh() {
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  if (!preference) return;
  auto show = [&](const engine::Ref<engine::ui::Text>& text, bool on) {
    if (engine::ui::Text* t = text.get()) t->setText(on ? onText : offText);
  };
  show(sfxText, preference->SfxOn());
  show(musicText, preference->MusicOn());
  show(vibrationText, preference->VibrationOn());
}

void SettingsPanel::ToggleSfx() {
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  if (!preference) return;
  preference->SfxOn(!preference->SfxOn());
  // Heard only when the effects are now on: the switch's own answer.
  PlayEffect(clickSound);
  Refresh();
}

void SettingsPanel::ToggleMusic() {
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  if (!preference) return;
  // The click comes before the music is switched, while for effects it comes after the preference
  // is written, since there the new value decides whether it is heard.
  PlayEffect(clickSound);
  const bool on = !preference->MusicOn();
  preference->MusicOn(on);
  // The sound player only stops asking for music while it is off; the panel makes the switch
  // heard at once.
  if (on) {
    PlayMusic(music);
  } else {
    StopMusic();
  }
  Refresh();
}

void SettingsPanel::ToggleVibration() {
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  if (!preference) return;
  PlayEffect(clickSound);
  const bool on = !preference->VibrationOn();
  preference->VibrationOn(on);
  // Comes after the preference is written, so the buzz is asked for with vibration already on;
  // switching off asks for none.
  if (on) Vibrate(Haptic::Light);
  Refresh();
}

}  // namespace Game::Scripts::Flow
