/*
 * Builds one frame's input state from raw events. beginFrame gathers the source's events and then
 * the injected ones, filters positions, ages the touches, applies releases held over from the last
 * frame and then the new events, and finally derives the primary pointer from the first touch and
 * the mouse. Touches, held keys, the mouse button and deferred releases carry over between frames,
 * while the went-down and went-up flags are worked out afresh. The order of these steps matters,
 * since later ones read what earlier ones left.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/log/log.h"

namespace engine {

std::string_view touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  // Reached only when the value is none of the enumerators, for example after a cast.
  return "began";
}

bool parseTouchPhase(std::string_view name, TouchPhase* out) {
  // Compares against touchPhaseName, so both directions share one spelling. On failure *out is
  // left as it was.
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
    if (touchPhaseName(p) == name) {
      *out = p;
      return true;
    }
  return false;
}

namespace {
// Indexed by the value of Key, so the order must match the enum: index 2 is "Escape" and
// Key::Escape is 2. A new key needs an entry at the same place.
constexpr std::string_view kKeyNames[] = {"A", "D", "Escape", "Space", "Left", "Right", "Enter", "F12"};
}

// The key must be a real one: Key::Count would index past the table.
std::string_view keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

bool parseKey(std::string_view name, Key* out) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (kKeyNames[i] == name) {
      *out = static_cast<Key>(i);
      return true;
    }
  return false;
}

namespace {

bool usablePosition(Vec2 p) {
  // The limit holds for each axis separately and is inclusive, so x = 1e6 passes.
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= Input::kMaxPosition && std::fabs(p.y) <= Input::kMaxPosition;
}

bool hasPosition(const InputEvent& e) {
  return e.kind == InputEvent::Kind::Touch || e.kind == InputEvent::Kind::Pointer || e.kind == InputEvent::Kind::Move;
}

// Covers canceled touches too, because they end a press just as a normal lift does.
bool isLift(const InputEvent& e) {
  return (e.kind == InputEvent::Kind::Touch && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)) ||
         (e.kind == InputEvent::Kind::Pointer && !e.down);
}

}  // namespace

void Input::dropBadPositions() {
  auto bad = [](const InputEvent& e) { return hasPosition(e) && !usablePosition(e.position); };
  // The usual frame has nothing to drop and returns here without copying the events.
  if (std::none_of(events_.begin(), events_.end(), bad)) return;
  if (!warnedBadPosition_) {
    warnedBadPosition_ = true;
    const InputEvent& e = *std::find_if(events_.begin(), events_.end(), bad);
    std::ostringstream text;
    text << "input: dropped an event at a position that is not a finite number or lies far off any screen (x " << e.position.x
         << ", y " << e.position.y << "); later ones are dropped without a message";
    log::warning(text.str());
  }
  std::vector<InputEvent> kept;
  kept.reserve(events_.size());
  // Taken by value, because a lift's position may be rewritten before it is kept.
  for (InputEvent e : events_) {
    if (!bad(e)) {
      kept.push_back(e);
      continue;
    }
    // A lift still lifts, where the finger or the pointer was last seen: dropping it would
    // leave a finger down for ever.
    if (!isLift(e)) continue;
    // This runs before the frame's events are applied, so the stored positions are those from the
    // end of the previous frame.
    e.position = pointerPosition_;
    if (e.kind == InputEvent::Kind::Touch) {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
      if (it == touches_.end()) continue;
      e.position = it->position;
    }
    kept.push_back(e);
  }
  events_ = std::move(kept);
}

void Input::beginFrame(std::uint64_t frame) {
  events_.clear();
  appEvents_.clear();
  if (source_) source_->eventsFor(frame, events_);
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  // Cleared once merged, so an event injected after this point waits for the next beginFrame.
  injected_.clear();
  dropBadPositions();

  // Touches that ended or were canceled last frame are gone; the rest are stationary until an
  // event says otherwise.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Went-down flags last one frame, while keys_ keeps its state until an event changes it.
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  // Read now because pointerHeld_ is overwritten at the end, where the edges are found by
  // comparing with last frame.
  const bool wasHeld = pointerHeld_;
  const bool firstTouchWasDown = !touches_.empty();
  bool mouseWentDown = false, mouseWentUp = false;

  // The releases held back from the frame before come first, then this frame's events; a
  // release of a press made in this same frame waits for the next one.
  std::vector<InputEvent> held;
  // The swap empties deferred_, so apply can add new releases to it while the old ones are being
  // walked.
  held.swap(deferred_);
  auto apply = [&](const InputEvent& e) {
    switch (e.kind) {
      case InputEvent::Kind::Touch: {
        bool defer = false;
        applyTouch(e, &defer);
        if (defer) deferred_.push_back(e);
        break;
      }
      case InputEvent::Kind::Pointer:
        // With a press and release both in frame 5, the release is stored here. In frame 6 it is
        // applied first, when mouseWentDown is still false, and so counts as the release.
        if (!e.down && mouseWentDown) {
          deferred_.push_back(e);
          break;
        }
        // A repeated down while the button is held is not a new press.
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
        // Key repeats do not set the flag again, as the key is already held. Key releases are not
        // deferred: a press and release in one frame leave keysDown_ true and keys_ false.
        if (e.down && !keys_[k]) keysDown_[k] = true;
        keys_[k] = e.down;
        break;
      }
      case InputEvent::Kind::Pause:
      case InputEvent::Kind::Quit:
        appEvents_.push_back(e);
        break;
    }
  };
  for (const InputEvent& e : held) apply(e);
  for (const InputEvent& e : events_) apply(e);

  // The first touch drives the primary pointer, as on phones.
  if (!touches_.empty()) {
    // New touches are appended, so the front is the longest-tracked finger.
    const Touch& first = touches_.front();
    pointerPosition_ = first.position;
    const bool touchDown = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
    pointerHeld_ = touchDown || mouseHeld_;
    // A touch that begins while the pointer was already held, say by the mouse, is not a second
    // press. Likewise, lifting the finger gives no release while the mouse still holds.
    pointerDown_ = (first.phase == TouchPhase::Began && !wasHeld) || mouseWentDown;
    pointerUp_ = (!touchDown && wasHeld && !mouseHeld_) || mouseWentUp;
  } else {
    pointerHeld_ = mouseHeld_;
    pointerDown_ = mouseWentDown;
    pointerUp_ = mouseWentUp || (firstTouchWasDown && wasHeld && !mouseHeld_);
  }
}

// Sets *deferred to true when the event must be replayed next frame and otherwise leaves it alone,
// so the caller starts it at false.
void Input::applyTouch(const InputEvent& e, bool* deferred) {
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
  // A tap within frame 5 shows Began in 5. In frame 6 the touch is first reset to stationary, so
  // the replayed lift passes this test and shows Ended, and frame 7 erases it.
  if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) && it->phase == TouchPhase::Began) {
    *deferred = true;  // the press is seen first; the lift comes in the next frame
    return;
  }
  // Adds up over the frame: from x 100, moves to 110 and then 125 give a delta of 25, not 15.
  it->deltaPosition = it->deltaPosition + (e.position - it->position);
  it->position = e.position;
  if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) return;  // began wins this frame
  // A stationary event must not hide a move or a beginning already seen this frame.
  if (e.phase == TouchPhase::Stationary && it->phase != TouchPhase::Stationary) return;
  it->phase = e.phase;
}

}  // namespace engine
