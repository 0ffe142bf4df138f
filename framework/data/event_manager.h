// EventManager: the framework's publish-and-subscribe bus, a service singleton.
//
// Anyone may subscribe a handler to an EventType and anyone may announce one with a payload
// (a std::any; empty is none). Announcing never calls a handler: the announcement joins the
// back of a queue, and the bus's per-frame step delivers at most one announcement per frame,
// oldest first, so an announcer never runs handlers inside its own call and a burst of N
// announcements is delivered over the next N frames.
//
// Slots: one per EventType value. A slot is an immutable list of handlers that Subscribe and
// Unsubscribe replace as a whole, so a delivery calls the handlers the slot held when it
// began, whatever they subscribe or unsubscribe meanwhile.
//
// Handlers are compared by what they call: the same method on the same receiver, or the same
// free function. A handler bound to a component stops being called once the component is
// destroyed (it is skipped, never called on a dead object); unsubscribing it still works.
//
// Failures: Subscribe and Unsubscribe raise std::out_of_range for a type outside the
// enumeration and change nothing. Annouce does not check: Dispatch takes such an announcement
// off the queue and raises std::out_of_range then, delivering nothing. A handler that raises
// ends that delivery (later handlers are not called, the announcement is not put back); the
// error leaves the per-frame step to the engine, which logs it.
//
// Trace: every announcement and every delivery is one line
//   {"ev":"bus","type":"<EventType name, or the number when outside the enumeration>",
//    "phase":"announce"|"deliver"}
// "deliver" is written when the per-frame step takes an announcement off the queue, also when
// no handler is subscribed (the announcement is then consumed and lost).
//
// Main thread only.
#pragma once

#include <any>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/core/singleton.h"
#include "framework/data/event_type.h"
#include "platform/core/refs.h"

namespace Plumvane {

// A callable that takes the payload, with an identity for Subscribe and Unsubscribe.
class EventHandler {
 public:
  using Function = void (*)(const std::any& data);

  // A free function.
  EventHandler(Function function);  // NOLINT: implicit, as a function names its handler
  // A lambda without captures is a free function too: the same lambda expression is the same
  // handler.
  template <class F, std::enable_if_t<std::is_convertible_v<F, Function> && !std::is_same_v<F, Function>, int> = 0>
  EventHandler(const F& lambda) : EventHandler(static_cast<Function>(lambda)) {}  // NOLINT: as above

  // A method of a receiver. For a component the receiver is held by handle, so a destroyed
  // one is skipped rather than called.
  template <class R>
  static EventHandler bind(R* receiver, void (R::*method)(const std::any&)) {
    return EventHandler(std::make_shared<const MemberTarget<R>>(receiver, method));
  }

  void operator()(const std::any& data) const { _target->call(data); }
  bool operator==(const EventHandler& other) const { return _target->same(*other._target); }

 private:
  struct Target {
    virtual ~Target() = default;
    virtual void call(const std::any& data) const = 0;
    virtual bool same(const Target& other) const = 0;
  };
  struct FunctionTarget;
  template <class R>
  struct MemberTarget;

  explicit EventHandler(std::shared_ptr<const Target> target) : _target(std::move(target)) {}

  std::shared_ptr<const Target> _target;
};

template <class R>
struct EventHandler::MemberTarget final : EventHandler::Target {
  MemberTarget(R* r, void (R::*m)(const std::any&)) : receiver(r), method(m) {
    if constexpr (std::is_base_of_v<engine::Component, R>) handle = engine::Ref<R>(r);
  }
  void call(const std::any& data) const override {
    if constexpr (std::is_base_of_v<engine::Component, R>) {
      if (R* live = handle.get()) (live->*method)(data);
    } else {
      (receiver->*method)(data);
    }
  }
  bool same(const Target& other) const override {
    auto* o = dynamic_cast<const MemberTarget*>(&other);
    return o && o->receiver == receiver && o->method == method;
  }
  R* receiver;  // identity only for components; see call()
  void (R::*method)(const std::any&);
  struct None {};
  std::conditional_t<std::is_base_of_v<engine::Component, R>, engine::Ref<R>, None> handle{};
};

class EventManager : public Singleton<EventManager> {
  PLUMVANE_SERVICE(EventManager)

 public:
  // One announcement waiting in the queue.
  class Event {
   public:
    Event(EventType type, std::any data) : _type(type), _data(std::move(data)) {}
    EventType type() const { return _type; }
    const std::any& data() const { return _data; }

   private:
    EventType _type;
    std::any _data;
  };

  EventManager();

  void onCreate() override;
  void onUpdate() override;

  void Subscribe(EventType type, EventHandler action);
  void Unsubscribe(EventType type, const EventHandler& action);
  void Annouce(EventType type, std::any data = {});
  // Delivers the oldest queued announcement, if there is one.
  void Dispatch();

  // For tests and diagnostics.
  std::size_t slotCount() const { return actions.size(); }
  std::size_t handlerCount(EventType type) const;
  std::size_t queuedCount() const { return events.size(); }

 private:
  using Slot = std::shared_ptr<const std::vector<EventHandler>>;  // null: empty

  Slot& slotOf(EventType type);
  void trace(EventType type, const char* phase);

  std::vector<Slot> actions;
  std::deque<Event> events;
};

}  // namespace Plumvane
