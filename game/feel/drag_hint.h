// DragHint: an animated hand that shows a new player how to steer: it sweeps from side to side
// along the bottom of the screen until the player's first drag.
//
// It sits on the hand's root element (a screen-canvas RectTransform whose children draw the
// hand). From its start it sweeps the element `sweep` reference pixels either side of where it
// was authored, one sweep every `period` real seconds, and pulses its `graphics` with it. It
// goes for good, faded out over `fadeSeconds`, at the player's first drag: a press that has
// travelled `dragPixels` (reference pixels) from where it went down while the level runs. It
// also goes when the run is over without one (the level leaves Play). Only the element's
// position and its graphics' colours change. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Game::Scripts::Feel {

class DragHint : public engine::Component {
  ENGINE_COMPONENT(DragHint)
 public:
  static void declareFields(engine::FieldList<DragHint>& f);

  void onStart() override;
  void onLateUpdate() override;

  bool Shown() const { return alpha_ > 0.f; }
  bool Dragged() const { return dragged_; }

  std::vector<engine::Ref<engine::ui::Image>> images;
  std::vector<engine::Ref<engine::ui::Text>> texts;
  float sweep = 220.f;
  float period = 1.6f;
  float dragPixels = 40.f;
  float fadeSeconds = 0.3f;

 private:
  bool SeesFirstDrag();
  void Draw(float alpha);

  engine::Ref<engine::ui::RectTransform> rect_;
  std::vector<engine::Color> imageColors_;
  std::vector<engine::Color> textColors_;
  engine::Vec2 base_{};
  engine::Vec2 downAt_{};
  bool down_ = false;
  bool dragged_ = false;
  bool gone_ = false;
  float phase_ = 0.f;
  float alpha_ = -1.f;
};

}  // namespace Game::Scripts::Feel
