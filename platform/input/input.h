// Input for one frame: touches, the primary pointer and keys.
//
// A source (replay file, bot, window, browser) delivers raw events for each frame in step 2.
// From them Input derives what game code reads: touches with phases, the primary pointer
// ("went down this frame", "went up this frame", held, position) and keys (held, went down).
// As on phones, the first touch also drives the primary pointer. A finger that is down and has
// no event in a frame is stationary at its last place; ended and canceled touches last one frame.
// A press and its release that arrive in the same frame (a quick tap) are seen as a press in
// that frame and the release in the next one, so that code reading "went down" or a touch's
// Began phase never misses the press. (frameEvents() keeps the raw events as they came.)
// Pause and quit events are handed to the engine, which runs the handlers.
//
// Positions that are not finite, or lie beyond kMaxPosition pixels of the screen's origin, are
// never let in: such an event is dropped (a lift keeps its effect, at the last known place), and
// the first one of a run is reported with one warning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

std::string_view touchPhaseName(TouchPhase phase);
bool parseTouchPhase(std::string_view name, TouchPhase* out);

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{};
  Vec2 deltaPosition{};
};

enum class Key { A, D, Escape, Space, Left, Right, Enter, F12, Count };

std::string_view keyName(Key key);
bool parseKey(std::string_view name, Key* out);

struct InputEvent {
  enum class Kind { Touch, Pointer, Move, Key, Pause, Quit };
  Kind kind = Kind::Touch;
  int fingerId = 0;                     // Touch
  TouchPhase phase = TouchPhase::Began; // Touch
  Vec2 position{};                      // Touch, Pointer, Move
  bool down = false;                    // Pointer, Key, Pause (true: pause)
  Key key = Key::A;                     // Key
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events of `frame` (1 for the first frame) to `out`.
  virtual void eventsFor(std::uint64_t frame, std::vector<InputEvent>& out) = 0;
};

class Input {
 public:
  // Far beyond any screen, yet small enough that differences of positions stay finite floats.
  static constexpr float kMaxPosition = 1e6f;

  void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }
  // Events pushed here join the next frame's events (front-ends' callbacks, tests).
  void inject(const InputEvent& event) { injected_.push_back(event); }

  // Step 2 of the frame.
  void beginFrame(std::uint64_t frame);
  // Pause and quit events of this frame, for the engine.
  const std::vector<InputEvent>& applicationEvents() const { return appEvents_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  bool pointerHeld() const { return pointerHeld_; }
  bool pointerWentDown() const { return pointerDown_; }
  bool pointerWentUp() const { return pointerUp_; }
  Vec2 pointerPosition() const { return pointerPosition_; }

  bool key(Key k) const { return keys_[static_cast<int>(k)]; }
  bool keyWentDown(Key k) const { return keysDown_[static_cast<int>(k)]; }

  // The raw events of the current frame, in arrival order (bots and traces read them).
  const std::vector<InputEvent>& frameEvents() const { return events_; }

 private:
  void applyTouch(const InputEvent& e, bool* deferred);
  // Drops the events with a position that is not a number or is far off any screen.
  void dropBadPositions();

  std::unique_ptr<InputSource> source_;
  std::vector<InputEvent> injected_;
  std::vector<InputEvent> events_;
  std::vector<InputEvent> appEvents_;
  std::vector<InputEvent> deferred_;  // releases of presses made in the frame before
  bool warnedBadPosition_ = false;
  std::vector<Touch> touches_;
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  bool mouseHeld_ = false;
  Vec2 pointerPosition_{};
  bool keys_[static_cast<int>(Key::Count)] = {};
  bool keysDown_[static_cast<int>(Key::Count)] = {};
};

}  // namespace engine
