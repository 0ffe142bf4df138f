#include "platform/ui/event_system.h"

#include <algorithm>
#include <set>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace engine::ui {

namespace {
Ref<EventSystem> g_current;
}

EventSystem* EventSystem::current() {
  if (EventSystem* e = g_current.get(); e && e->isActiveAndEnabled() && !e->isMarkedForDestruction()) return e;
  Engine* engine = Engine::current();
  if (!engine) return nullptr;
  EventSystem* found = nullptr;
  for (EventSystem* e : engine->findAll<EventSystem>())
    if (e->isActiveAndEnabled() && !e->isMarkedForDestruction()) {
      found = e;
      break;
    }
  g_current = Ref<EventSystem>(found);
  return found;
}

void EventSystem::onCreate() {
  if (!g_current.get()) g_current = Ref<EventSystem>(this);
  // Fingers already down belong to no press of ours.
  for (const Touch& t : engine().input().touches()) seenFingers_.insert(t.fingerId);
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screenPoint) const {
  // Only the graphics that take rays are laid out: a level's many number plates do not, and
  // laying them all out made a touch at the start of a big level cost a long frame.
  const std::vector<GraphicItem> items = shownGraphics(engine(), [](const Graphic& g) { return g.raycastTarget(); });
  std::vector<Graphic*> hits;
  // Draw order reversed: what is drawn last is on top and is hit first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->onScreen || !it->graphic->raycastTarget()) continue;
    if (containsScreenPoint(it->graphic->object(), screenPoint)) hits.push_back(it->graphic);
  }
  return hits;
}

Graphic* EventSystem::raycast(Vec2 screenPoint) const {
  std::vector<Graphic*> hits = raycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

Button* EventSystem::buttonAt(Vec2 screenPoint) const {
  Graphic* hit = raycast(screenPoint);
  if (!hit) return nullptr;
  Canvas* root = rootCanvasOf(hit->object());
  for (Object* o = &hit->object(); o;) {
    for (Button* b : o->getAll<Button>())
      if (b->enabled() && !b->isMarkedForDestruction()) return b;
    if (root && o == &root->object()) break;
    Transform* p = o->transform().parent();
    o = p ? &p->object() : nullptr;
  }
  return nullptr;
}

bool EventSystem::isPointerOverGameObject(int pointerOrFingerId) const {
  const Input& input = engine().input();
  if (pointerOrFingerId < 0) return raycast(input.pointerPosition()) != nullptr;
  for (const Touch& t : input.touches())
    if (t.fingerId == pointerOrFingerId) return raycast(t.position) != nullptr;
  return false;
}

void EventSystem::press(int pointerId, Vec2 position) {
  Button* b = buttonAt(position);
  if (b && b->interactable())
    pressed_[pointerId] = Ref<Button>(b);
  else
    pressed_.erase(pointerId);
}

void EventSystem::release(int pointerId, Vec2 position) {
  auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return;
  Ref<Button> pressed = it->second;
  pressed_.erase(it);
  Button* b = pressed.get();
  if (!b || !b->interactable() || buttonAt(position) != b) return;
  engine().trace().emit("click", {{"obj", b->object().path()}});
  b->click();
}

void EventSystem::onUpdate() {
  const Input& input = engine().input();
  // The mouse from its own events: a first touch also drives the primary pointer, and must
  // not press twice.
  for (const InputEvent& e : input.frameEvents()) {
    if (e.kind != InputEvent::Kind::Pointer) continue;
    if (e.down && !mouseHeld_) press(-1, e.position);
    if (!e.down && mouseHeld_) release(-1, e.position);
    mouseHeld_ = e.down;
  }
  std::set<int> present;
  // Copy: a click may change the scene, not the input, but keep the loop independent of it.
  std::vector<Touch> touches = input.touches();
  for (const Touch& t : touches) {
    present.insert(t.fingerId);
    // A tap that began and ended within one frame shows only as ended: press it first.
    const bool new_ = seenFingers_.count(t.fingerId) == 0;
    switch (t.phase) {
      case TouchPhase::Began:
        press(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        if (new_) press(t.fingerId, t.position);
        release(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        pressed_.erase(t.fingerId);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
  seenFingers_ = std::move(present);
}

}  // namespace engine::ui
