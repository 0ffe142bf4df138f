// Graphic: the base of the user-interface elements that draw something (images and labels).
//
// It carries the colour (its alpha is what fades animate: tweens.fade works on any graphic) and
// whether the pointer test sees it (raycastTarget). Its rectangle is the RectTransform of its
// object, added at creation when missing. A graphic draws while it is enabled and its object
// is shown on a canvas (layout.h).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/color.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool value) { raycastTarget_ = value; }

  void onCreate() override;
  // The object's rectangle (made at creation when the object had none); none before creation.
  RectTransform* rectTransform() const;

 protected:
  template <class T>
  static void declareGraphicFields(FieldList<T>& f) {
    f.add("color", &Graphic::color_);
    f.add("raycastTarget", &Graphic::raycastTarget_);
  }

  Color color_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
