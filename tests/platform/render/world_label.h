// A number plate as the characters carry theirs, for the draw step's tests: a world-space
// canvas of 300 x 100 units at a hundredth of a world unit each, holding one centred text.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace world_label {

// Makes `holder` the plate's canvas (its position is the caller's) and returns its text.
inline engine::ui::Text& makePlate(engine::Engine& engine, engine::Object& holder, const std::string& caption) {
  using namespace engine;
  holder.transform().setLocalScale({0.01f, 0.01f, 0.01f});
  holder.setActive(false);  // the canvas's fields first, as content sets them
  ui::Canvas& canvas = holder.add<ui::Canvas>();
  canvas.renderMode = ui::RenderMode::WorldSpace;
  canvas.size = {300.f, 100.f};
  holder.setActive(true);
  Object& label = engine.createObject("Label", holder.transform());
  label.setActive(false);
  ui::RectTransform& rect = label.add<ui::RectTransform>();
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setSizeDelta({300.f, 100.f});
  ui::Text& text = label.add<ui::Text>();
  label.setActive(true);
  text.setText(caption);
  text.setFontSize(60.f);
  return text;
}

}  // namespace world_label
