#pragma once
// Hands the browser's pointer events and back-key presses to the engine, frame by frame.
//
// The browser delivers events between frames, as many as happened; the engine's input step
// reads one batch per frame (platform/input/input.h). Two things would be lost if a batch
// were passed on as it came:
//  - a tap that begins and ends between two frames: the input step would see only its end,
//    so "went down this frame" would never be true. A finger's end (and anything after it)
//    is therefore held back to the next frame when the finger began in this one, so every
//    touch is seen began for at least one frame. The mouse button is handled the same way.
//  - the back key, which the page reports as one call per press: it becomes Key::Escape down
//    in one frame and up in the next, one press after the other.
//
// Mapping: touches keep the browser's identifier as the finger id and their phase (began,
// moved, ended, canceled; stationary is the input step's own finding). The mouse is the
// primary pointer: its press and release are pointer events, its moves move events.
//
// Pure C++ (no browser headers), main thread only.

#include <vector>

#include "app/web/browser_input.h"
#include "platform/input/input.h"

namespace app::web {

class PointerFrames {
 public:
  void add(const PointerEvent& event) { pending_.push_back(event); }
  void add(const std::vector<PointerEvent>& events) { pending_.insert(pending_.end(), events.begin(), events.end()); }
  void addBackPress() { ++backPresses_; }

  // The engine events of the next frame; what is held back stays for the frame after.
  std::vector<engine::InputEvent> takeFrame();

  bool idle() const { return pending_.empty() && backPresses_ == 0 && !escapeDown_; }

 private:
  static engine::InputEvent toEngine(const PointerEvent& event);

  std::vector<PointerEvent> pending_;
  int backPresses_ = 0;
  bool escapeDown_ = false;
};

}  // namespace app::web
