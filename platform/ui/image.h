// Image: a filled rectangle of one colour, or a procedural sprite drawn in it.
//
// `sprite` names what the renderer draws inside the rectangle; it is authored text, and a
// name the renderer does not know draws as a plain rectangle: "" (plain), "circle",
// "rounded", "icon:<name>" (e.g. "icon:loading"). fillAmount (0..1) is the share drawn, for
// bars and radial fills; the renderer decides the direction.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  static void declareFields(FieldList<Image>& f) {
    declareGraphicFields(f);
    f.add("sprite", &Image::sprite_);
    f.add("fillAmount", &Image::fillAmount_);
  }

  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float amount);

 private:
  std::string sprite_;
  float fillAmount_ = 1.f;
};

}  // namespace engine::ui
