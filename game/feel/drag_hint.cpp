/*
 * Sweeps the element by a sine of real time and waits for a press that travels far enough, then
 * fades the graphics and stops working for good. onStart() must run first: it saves the authored
 * position and colours that later steps work from, so nothing drifts.
 */
#include "game/feel/drag_hint.h"

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Feel {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void DragHint::declareFields(engine::FieldList<DragHint>& f) {
  f.add("images", &DragHint::images);
  f.add("texts", &DragHint::texts);
  f.add("sweep", &DragHint::sweep);
  f.add("period", &DragHint::period);
  f.add("dragPixels", &DragHint::dragPixels);
  f.add("fadeSeconds", &DragHint::fadeSeconds);
}

void DragHint::onStart() {
  if (auto* rect = object().get<engine::ui::RectTransform>()) {
    rect_ = rect;
    base_ = rect->anchoredPosition();
  }
  // A dead ref still gets an entry, so that colour i belongs to image i in Draw(); the texts work
  // the same way.
  imageColors_.reserve(images.size());
  for (const auto& ref : images) imageColors_.push_back(ref.get() ? ref.get()->color() : engine::Color{});
  textColors_.reserve(texts.size());
  for (const auto& ref : texts) textColors_.push_back(ref.get() ? ref.get()->color() : engine::Color{});
  Draw(1.f);
}

bool DragHint::SeesFirstDrag() {
  using Game::Scripts::Level::Level;
  const Level* level = Level::Instance();
  if (!level) return false;
  // Answers true without setting dragged_, so Dragged() still tells a real drag from a run that
  // ended.
  if (level->CurrentState() == Level::State::Complete) return true;  // the run is over
  const engine::Input& input = engine().input();
  if (!input.pointerHeld()) {
    down_ = false;
    return false;
  }
  // The second test catches a new press when no released frame was seen in between.
  if (!down_ || input.pointerWentDown()) {
    down_ = true;
    downAt_ = input.pointerPosition();
    return false;
  }
  // A press begun before Play keeps its starting point, so its travel counts once Play begins.
  if (level->CurrentState() != Level::State::Play) return false;
  const engine::Vec2 moved = input.pointerPosition() - downAt_;
  // Reference pixels become screen pixels: 40 at a canvas scale of 1.5 needs 60 pixels of travel.
  const float pixels = dragPixels * engine::ui::canvasScaleFactor();
  if (moved.x * moved.x + moved.y * moved.y < pixels * pixels) return false;
  dragged_ = true;
  return true;
}

void DragHint::onLateUpdate() {
  if (alpha_ == 0.f) return;  // gone for good
  const float dt = engine().time().unscaledDeltaTime;
  if (!gone_ && SeesFirstDrag()) gone_ = true;
  float alpha = 1.f;
  // Each step takes its share off the last alpha: 0.03 s of a 0.3 s fade removes 0.1. The clamp
  // lands on exactly 0, which the early return above tests for.
  if (gone_) alpha = fadeSeconds > 0.f ? std::max(0.f, alpha_ - dt / fadeSeconds) : 0.f;
  if (period > 0.f) phase_ = std::fmod(phase_ + dt / period, 1.f);
  if (auto* rect = rect_.get())
    rect->setAnchoredPosition({base_.x + sweep * std::sin(kTwoPi * phase_), base_.y});
  Draw(alpha);
}

void DragHint::Draw(float alpha) {
  // alpha_ starts at -1, so the first call from onStart() gets through.
  if (alpha == alpha_) return;
  alpha_ = alpha;
  for (std::size_t i = 0; i < images.size(); ++i)
    if (auto* image = images[i].get()) image->setColor(imageColors_[i].withAlpha(imageColors_[i].a * alpha));
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (auto* text = texts[i].get()) text->setColor(textColors_[i].withAlpha(textColors_[i].a * alpha));
}

}  // namespace Game::Scripts::Feel
