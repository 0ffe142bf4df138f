#include "app/web/pointer_frames.h"

#include <algorithm>

namespace app::web {

namespace {

using Kind = PointerEvent::Kind;

bool isEnd(Kind kind) { return kind == Kind::Ended || kind == Kind::Canceled; }

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

engine::InputEvent PointerFrames::toEngine(const PointerEvent& event) {
  engine::InputEvent out;
  out.position = {event.x, event.y};
  if (event.source == PointerEvent::Source::Mouse) {
    switch (event.kind) {
      case Kind::Began: out.kind = engine::InputEvent::Kind::Pointer; out.down = true; break;
      case Kind::Moved: out.kind = engine::InputEvent::Kind::Move; break;
      case Kind::Ended:
      case Kind::Canceled: out.kind = engine::InputEvent::Kind::Pointer; out.down = false; break;
    }
    return out;
  }
  out.kind = engine::InputEvent::Kind::Touch;
  out.fingerId = event.id;
  switch (event.kind) {
    case Kind::Began: out.phase = engine::TouchPhase::Began; break;
    case Kind::Moved: out.phase = engine::TouchPhase::Moved; break;
    case Kind::Ended: out.phase = engine::TouchPhase::Ended; break;
    case Kind::Canceled: out.phase = engine::TouchPhase::Canceled; break;
  }
  return out;
}

std::vector<engine::InputEvent> PointerFrames::takeFrame() {
  std::vector<engine::InputEvent> out;
  std::vector<PointerEvent> held;
  // Per pointer (finger id, or the mouse's id): began or ended in this frame; held from
  // here on. One frame carries at most a begin, moves and an end, in that order.
  std::vector<int> began;
  std::vector<int> ended;
  std::vector<int> holding;
  for (const PointerEvent& e : pending_) {
    const int id = e.source == PointerEvent::Source::Mouse ? kMouseId : e.id;
    const bool hold = contains(holding, id) || contains(ended, id) || (isEnd(e.kind) && contains(began, id));
    if (hold) {
      if (!contains(holding, id)) holding.push_back(id);
      held.push_back(e);
      continue;
    }
    if (e.kind == Kind::Began) began.push_back(id);
    if (isEnd(e.kind)) ended.push_back(id);
    out.push_back(toEngine(e));
  }
  pending_ = std::move(held);

  // The back key: down for one frame, up the next, then the next press.
  engine::InputEvent key;
  key.kind = engine::InputEvent::Kind::Key;
  key.key = engine::Key::Escape;
  if (escapeDown_) {
    key.down = false;
    escapeDown_ = false;
    out.push_back(key);
  } else if (backPresses_ > 0) {
    --backPresses_;
    key.down = true;
    escapeDown_ = true;
    out.push_back(key);
  }
  return out;
}

}  // namespace app::web
