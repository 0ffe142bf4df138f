/*
 * Queues announcements in `events` and delivers them to the handler lists in `actions`, indexed by
 * event type. A list is copied, edited and swapped in whole, so Dispatch can walk one while its
 * handlers subscribe or unsubscribe. A slot without handlers is null, not an empty list. onCreate
 * has to run before the first subscription: until it adds the slots, slotOf rejects every type.
 */
#include "framework/data/event_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Plumvane {

struct EventHandler::FunctionTarget final : EventHandler::Target {
  explicit FunctionTarget(Function f) : function(f) {}
  void call(const std::any& data) const override { function(data); }
  // The cast yields null for a method handler, so a function and a method never compare equal.
  bool same(const Target& other) const override {
    auto* o = dynamic_cast<const FunctionTarget*>(&other);
    return o && o->function == function;
  }
  Function function;
};

EventHandler::EventHandler(Function function) : _target(std::make_shared<const FunctionTarget>(function)) {}

EventManager::EventManager() { actions.reserve(kEventTypeNames.size()); }

void EventManager::onCreate() {
  // One empty slot per name of the enumeration, so slots 0..14 exist.
  for (std::size_t i = 0; i < kEventTypeNames.size(); ++i) actions.emplace_back();
}

void EventManager::onUpdate() { Dispatch(); }

EventManager::Slot& EventManager::slotOf(EventType type) {
  // Signed and wide, so a negative type fails the range test instead of turning into a huge index.
  const auto index = static_cast<std::int64_t>(type);
  if (index < 0 || index >= static_cast<std::int64_t>(actions.size()))
    throw std::out_of_range("EventManager: event type " + std::to_string(index) + " is outside EventType (0 to " +
                            std::to_string(kEventTypeNames.size() - 1) + ")");
  return actions[static_cast<std::size_t>(index)];
}

void EventManager::Subscribe(EventType type, EventHandler action) {
  Slot& slot = slotOf(type);
  if (!slot) {
    slot = std::make_shared<const std::vector<EventHandler>>(1, std::move(action));
    return;
  }
  // A repeated handler keeps its first place in the order and is called once per delivery.
  if (std::find(slot->begin(), slot->end(), action) != slot->end()) return;
  auto next = std::make_shared<std::vector<EventHandler>>(*slot);
  next->push_back(std::move(action));
  slot = std::move(next);
}

void EventManager::Unsubscribe(EventType type, const EventHandler& action) {
  Slot& slot = slotOf(type);
  if (!slot) return;
  auto found = std::find(slot->begin(), slot->end(), action);
  if (found == slot->end()) return;
  if (slot->size() == 1) {
    slot.reset();
    return;
  }
  auto next = std::make_shared<std::vector<EventHandler>>(*slot);
  // `found` points into the old list, so its offset is applied to the copy: removing B from A, B,
  // C erases offset 1.
  next->erase(next->begin() + (found - slot->begin()));
  slot = std::move(next);
}

void EventManager::Annouce(EventType type, std::any data) {
  events.emplace_back(type, std::move(data));
  trace(type, "announce");
}

void EventManager::Dispatch() {
  if (events.empty()) return;
  // Taken off the queue before delivery, because a handler may announce and grow the queue, and
  // one that throws must not leave this event at the front.
  Event event = std::move(events.front());
  events.pop_front();
  trace(event.type(), "deliver");
  // Holding the slot's list keeps it alive and unchanged while handlers replace the slot.
  const Slot slot = slotOf(event.type());
  if (!slot) return;
  for (const EventHandler& handler : *slot) handler(event.data());
}

std::size_t EventManager::handlerCount(EventType type) const {
  const auto index = static_cast<std::int64_t>(type);
  if (index < 0 || index >= static_cast<std::int64_t>(actions.size())) return 0;
  const Slot& slot = actions[static_cast<std::size_t>(index)];
  return slot ? slot->size() : 0;
}

void EventManager::trace(EventType type, const char* phase) {
  engine::TraceFields fields = engine::TraceFields::object();
  const std::string_view name = eventTypeName(type);
  if (name.empty())
    fields["type"] = static_cast<std::int32_t>(type);
  else
    fields["type"] = std::string(name);
  fields["phase"] = phase;
  engine().trace().emit("bus", fields);
}

}  // namespace Plumvane
