// EventSystem: the pointer and the fingers against the user interface.
//
// One EventSystem component (usually on its own object in the boot scene) processes the
// primary mouse pointer and every finger in its per-frame step, and delivers button clicks
// (button.h), each traced as `ev:"click"` with `obj`, the button's object path. The mouse is
// taken from the frame's raw pointer events and the fingers from the touches, so a touch that
// also drives the primary pointer is not counted twice.
//
// The pointer-over test: isPointerOverGameObject(id) is true when the position of the pointer
// (id -1, the primary pointer) or of the finger with that id (a touch present this frame, in
// any phase) lies on a shown, enabled graphic with raycastTarget on. It is evaluated at the
// call against the current layout. A finger id with no touch this frame gives false.
//
// current() is the event system that code asks: the one found last, while it lives, is active
// and enabled; otherwise the first active, enabled one of the loaded scenes; none if there is
// none, and callers must tolerate that.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace engine::ui {

class Button;
class Graphic;

class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)

 public:
  static EventSystem* current();

  void onCreate() override;
  void onUpdate() override;

  bool isPointerOverGameObject(int pointerOrFingerId = -1) const;
  // The topmost raycast target under a screen point, or none.
  Graphic* raycast(Vec2 screenPoint) const;
  // All raycast targets under the point, topmost first.
  std::vector<Graphic*> raycastAll(Vec2 screenPoint) const;
  // The button a press at this point goes to, or none.
  Button* buttonAt(Vec2 screenPoint) const;

 private:
  void press(int pointerId, Vec2 position);
  void release(int pointerId, Vec2 position);

  std::map<int, Ref<Button>> pressed_;  // pointer id (-1 mouse) -> button pressed
  bool mouseHeld_ = false;
  std::set<int> seenFingers_;  // fingers present in the last processed frame
};

}  // namespace engine::ui
