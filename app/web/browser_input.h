#pragma once
// The browser's pointer input for the web front-end: touches on the canvas (several at
// once, each with the browser's finger id) and the mouse as the primary pointer.
//
// attach() registers the handlers once for the program's life; events arrive from the
// browser between frames and queue up; take() hands the frame the events since the last
// call, in the order they happened. Positions are in the device's pixels (CSS pixels times
// the device pixel ratio) from the canvas's bottom-left corner, or in those of the screen
// size given to setScreenSize(): not in the drawing buffer's, which the page caps (loader.js)
// and may hold fewer pixels than the device has. Which finger is new, moving, still or gone in a frame is the input
// step's business: this only reports what the browser said.
//
// Touch handlers cancel the browser's default action, so a touch is never also seen as
// a mouse click, a scroll or a zoom. The back key does not come through here: the page
// delivers it (web_bridge.h), from Escape and from the phone's back button.

#include <vector>

namespace app::web {

struct PointerEvent {
  enum class Kind { Began, Moved, Ended, Canceled };
  enum class Source { Touch, Mouse };
  Kind kind = Kind::Began;
  Source source = Source::Touch;
  // The browser's touch identifier; for the mouse, kMouseId.
  int id = 0;
  float x = 0.f;
  float y = 0.f;
};

inline constexpr int kMouseId = -1;

const char* to_string(PointerEvent::Kind kind);

class BrowserInput {
 public:
  // canvas_selector: a CSS selector of the canvas, e.g. "#canvas". False, with a message
  // on stderr naming the event, when the browser refuses a handler.
  [[nodiscard]] bool attach(const char* canvas_selector);
  std::vector<PointerEvent> take();
  // The screen the positions are given in; 0 x 0 (the default): the device's pixels.
  void setScreenSize(int width, int height) {
    screen_w_ = width;
    screen_h_ = height;
  }

 private:
  friend struct BrowserInputHandlers;
  void push(PointerEvent::Kind kind, PointerEvent::Source source, int id, long css_x, long css_y);

  const char* selector_ = nullptr;
  int screen_w_ = 0;
  int screen_h_ = 0;
  std::vector<PointerEvent> queue_;
  bool mouse_down_ = false;
  long mouse_css_x_ = 0;
  long mouse_css_y_ = 0;
};

}  // namespace app::web
