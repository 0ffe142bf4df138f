/*
 * Turns each frame's raw events into touches, key states and one primary pointer. beginFrame
 * gathers the events, ages the state left from the last frame, applies the events in order and
 * only then derives the pointer from the first touch and the mouse. Held states carry over between
 * frames, while the "went down" and "went up" flags are worked out anew each time.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace engine {

std::string_view touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "began";
}

bool parseTouchPhase(std::string_view name, TouchPhase* out) {
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
    if (touchPhaseName(p) == name) {
      *out = p;
      return true;
    }
  return false;
}

namespace {
// Indexed by the value of Key, so the order must match the enum and a new key needs its name at
// the same place.
constexpr std::string_view kKeyNames[] = {"A", "D", "Escape", "Space", "Left", "Right", "Enter", "F12"};
}

std::string_view keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

bool parseKey(std::string_view name, Key* out) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (kKeyNames[i] == name) {
      *out = static_cast<Key>(i);
      return true;
    }
  return false;
}

void Input::beginFrame(std::uint64_t frame) {
  events_.clear();
  appEvents_.clear();
  // Source events come before injected ones. The source may be null, and then only injected events
  // arrive.
  if (source_) source_->eventsFor(frame, events_);
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  injected_.clear();

  // Touches that ended or were canceled last frame are gone; the rest are stationary until an
  // event says otherwise.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    // applyTouch adds to the delta, so it has to start each frame at zero.
    t.deltaPosition = {};
  }
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  // Taken before the events are applied, because the press and release tests below compare with
  // the previous frame.
  const bool wasHeld = pointerHeld_;
  const bool firstTouchWasDown = !touches_.empty();
  bool mouseWentDown = false, mouseWentUp = false;

  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::Kind::Touch:
        applyTouch(e);
        break;
      case InputEvent::Kind::Pointer:
        // Only a change of state counts, so a repeated "down" is no new press. Down and up within
        // one frame set both flags and leave the mouse not held.
        if (e.down && !mouseHeld_) mouseWentDown = true;
        if (!e.down && mouseHeld_) mouseWentUp = true;
        mouseHeld_ = e.down;
        pointerPosition_ = e.position;
        break;
      case InputEvent::Kind::Move:
        pointerPosition_ = e.position;
        break;
      case InputEvent::Kind::Key: {
        int k = static_cast<int>(e.key);
        // keys_ still holds the state before this event, so it must be read before the assignment
        // below; key repeat then gives no second press.
        if (e.down && !keys_[k]) keysDown_[k] = true;
        keys_[k] = e.down;
        break;
      }
      case InputEvent::Kind::Pause:
      case InputEvent::Kind::Quit:
        appEvents_.push_back(e);
        break;
    }
  }

  // The first touch drives the primary pointer, as on phones.
  if (!touches_.empty()) {
    // New touches are appended and removal keeps the order, so this is the oldest touch left. Its
    // position replaces the mouse's.
    const Touch& first = touches_.front();
    pointerPosition_ = first.position;
    const bool touchDown = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
    pointerHeld_ = touchDown || mouseHeld_;
    pointerDown_ = (first.phase == TouchPhase::Began && !wasHeld) || mouseWentDown;
    // Lifting the finger is no release while the mouse still holds the pointer.
    pointerUp_ = (!touchDown && wasHeld && !mouseHeld_) || mouseWentUp;
  } else {
    pointerHeld_ = mouseHeld_;
    pointerDown_ = mouseWentDown;
    pointerUp_ = mouseWentUp || (firstTouchWasDown && wasHeld && !mouseHeld_);
  }
}

void Input::applyTouch(const InputEvent& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
  if (e.phase == TouchPhase::Began) {
    if (it != touches_.end()) {
      // A finger that begins again without having ended: treat as a fresh touch.
      it->phase = TouchPhase::Began;
      it->deltaPosition = {};
      it->position = e.position;
      return;
    }
    touches_.push_back({e.fingerId, TouchPhase::Began, e.position, {}});
    return;
  }
  if (it == touches_.end()) return;  // a move or end for a finger that never began
  // Several moves in a frame add up: began at x 10, then moves to 15 and 18, give a delta of 5 + 3
  // = 8, and the phase stays Began.
  it->deltaPosition = it->deltaPosition + (e.position - it->position);
  it->position = e.position;
  if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) return;  // began wins this frame
  // A stationary event cannot take back a phase set earlier in the frame.
  if (e.phase == TouchPhase::Stationary && it->phase != TouchPhase::Stationary) return;
  it->phase = e.phase;
}

}  // namespace engine
