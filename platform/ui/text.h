// Text: a label in its rectangle, plain or with rich-text markup.
//
// With richText on (the default) the text may carry <color=#RRGGBB>..</color>, <b>..</b> and
// <size=N>..</size>; the renderer parses it. With it off, tags are shown as written. The size
// is in the local units of the canvas (reference pixels on the overlay). Disabling the
// component hides the label; its text can still be written (a hidden label keeps updating).
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine::ui {

// Where the text sits in its rectangle.
enum class TextAlignment {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  static void declareFields(FieldList<Text>& f) {
    declareGraphicFields(f);
    f.add("text", &Text::text_);
    f.add("fontSize", &Text::fontSize_);
    f.add("alignment", &Text::alignment_);
    f.add("bold", &Text::bold_);
    f.add("richText", &Text::richText_);
    f.add("wrap", &Text::wrap_);
  }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment a) { alignment_ = a; }
  bool bold() const { return bold_; }
  void setBold(bool b) { bold_ = b; }
  bool richText() const { return richText_; }
  void setRichText(bool on) { richText_ = on; }
  // Break lines at spaces to fit the rectangle's width.
  bool wrap() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }

 private:
  std::string text_;
  float fontSize_ = 36.f;
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
  bool bold_ = false;
  bool richText_ = true;
  bool wrap_ = false;
};

}  // namespace engine::ui
