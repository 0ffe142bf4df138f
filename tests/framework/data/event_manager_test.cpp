// The event bus: one delivery per frame, oldest first, slots replaced as a whole, handler
// identity, failures, and its trace lines.
#include "framework/data/event_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/data/data_fixture.h"

namespace {

using Plumvane::EventHandler;
using Plumvane::EventManager;
using Plumvane::EventType;

// Records "<label>:<payload or ->@<frame>" for every call.
struct Listener {
  std::string label;
  // Not owned: it points at the fixture's calls, and it must be set before a delivery, since
  // onEvent writes through it unchecked.
  std::vector<std::string>* log = nullptr;
  void onEvent(const std::any& data) {
    // An empty payload prints as "-". A payload that is not an int makes any_cast throw
    // std::bad_any_cast, so tests that use this listener announce either nothing or an int.
    std::string payload = data.has_value() ? std::to_string(std::any_cast<int>(data)) : "-";
    log->push_back(label + ":" + payload + "@" +
                   std::to_string(engine::Engine::current()->time().frameCount));
  }
  // The handler refers to this very object, so the listener must stay alive and in place while it
  // can still be called. Two calls on one listener give equal handlers; a copy of the listener
  // would count as another receiver.
  EventHandler handler() { return EventHandler::bind(this, &Listener::onEvent); }
};

// Plain functions and lambdas without captures have no receiver to carry a log, so they reach the
// current test's calls through this pointer, which SetUp sets anew for each test.
std::vector<std::string>* g_freeCalls = nullptr;
void freeHandler(const std::any&) { g_freeCalls->push_back("free"); }
void otherFreeHandler(const std::any&) { g_freeCalls->push_back("other"); }

// A component that listens: destroyed while subscribed, it must simply stop being called.
class ListeningComponent : public engine::Component {
  ENGINE_COMPONENT(ListeningComponent)
 public:
  void onEvent(const std::any&) { ++calls; }
  int calls = 0;
};

class EventManagerTest : public data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    g_freeCalls = &calls;
    bus = EventManager::Instance();
    ASSERT_NE(bus, nullptr);
  }
  // Keep the result in a named variable before taking handler() from it: a handler bound to the
  // temporary would dangle.
  Listener listener(std::string label) { return Listener{std::move(label), &calls}; }
  // The type is dumped as JSON, so a named type appears in quotes, as in "VipChanged", while a
  // value without a name appears as a bare number such as 15.
  std::vector<std::string> busLines() const {
    std::vector<std::string> out;
    for (const auto& line : traceOf("bus"))
      out.push_back(line["phase"].get<std::string>() + " " + line["type"].dump() + " @" + line["f"].dump());
    return out;
  }

  EventManager* bus = nullptr;
  std::vector<std::string> calls;
};

TEST_F(EventManagerTest, CreationMakesOneEmptySlotPerEventType) {
  // The last enumerator is 14 and counting starts at 0, which makes 15 slots. A new event type
  // changes both numbers here and the value used as out of range further down.
  EXPECT_EQ(bus->slotCount(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bus->handlerCount(static_cast<EventType>(i)), 0u) << i;
  EXPECT_EQ(static_cast<int>(EventType::BuyCharacter), 14);
  EXPECT_EQ(Plumvane::eventTypeName(EventType::LevelPregressChanged), "LevelPregressChanged");
  EXPECT_EQ(Plumvane::eventTypeName(EventType::AvaibleItem), "AvaibleItem");
}

TEST_F(EventManagerTest, ABurstIsDeliveredOnePerFrameInOrderAndNeverInsideAnnouce) {
  Listener coins = listener("coins"), vip = listener("vip");
  bus->Subscribe(EventType::CoinAmountChanged, coins.handler());
  bus->Subscribe(EventType::VipChanged, vip.handler());

  bus->Annouce(EventType::CoinAmountChanged, 5);
  bus->Annouce(EventType::VipChanged);
  bus->Annouce(EventType::CoinAmountChanged, 6);
  EXPECT_TRUE(calls.empty()) << "a handler ran inside Annouce";
  EXPECT_EQ(bus->queuedCount(), 3u);

  // Announced in frame 0, the three events go out in frames 1, 2 and 3. The fourth frame finds the
  // queue empty and must add no call.
  frames(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"coins:5@1", "vip:-@2", "coins:6@3"}));
  EXPECT_EQ(bus->queuedCount(), 0u);
  EXPECT_EQ(busLines(), (std::vector<std::string>{
                            "announce \"CoinAmountChanged\" @0", "announce \"VipChanged\" @0",
                            "announce \"CoinAmountChanged\" @0", "deliver \"CoinAmountChanged\" @1",
                            "deliver \"VipChanged\" @2", "deliver \"CoinAmountChanged\" @3"}));
}

TEST_F(EventManagerTest, AnAnnouncementWithoutHandlersIsConsumedAndTheNextWaitsAFrame) {
  Listener vip = listener("vip");
  bus->Subscribe(EventType::VipChanged, vip.handler());
  // Nobody listens to ThemeChanged, yet it uses up frame 1, so VipChanged is delivered in frame 2
  // and not earlier.
  bus->Annouce(EventType::ThemeChanged);
  bus->Annouce(EventType::VipChanged);
  frames(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bus->queuedCount(), 1u);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"vip:-@2"}));
}

TEST_F(EventManagerTest, HandlersAreKnownByWhatTheyCall) {
  Listener a = listener("a"), b = listener("b");
  bus->Subscribe(EventType::NewItem, a.handler());
  bus->Subscribe(EventType::NewItem, a.handler());        // the same method on the same receiver
  bus->Subscribe(EventType::NewItem, b.handler());        // same method, other receiver
  bus->Subscribe(EventType::NewItem, &freeHandler);
  bus->Subscribe(EventType::NewItem, &freeHandler);
  bus->Subscribe(EventType::BuyCharacter, a.handler());   // the same handler on a second type
  // Five subscriptions leave three handlers: the repeats of a and freeHandler are dropped, while b
  // differs from a by its receiver alone. The BuyCharacter subscription counts in its own slot.
  EXPECT_EQ(bus->handlerCount(EventType::NewItem), 3u);

  bus->Annouce(EventType::NewItem, 1);
  bus->Annouce(EventType::BuyCharacter, 2);
  frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1@1", "b:1@1", "free", "a:2@2"}));

  // A lambda without captures: the same expression is one handler, another is a second.
  for (int i = 0; i < 2; ++i)
    bus->Subscribe(EventType::ThemeChanged, [](const std::any&) { g_freeCalls->push_back("lambda"); });
  // Each lambda expression has a type of its own, even when the text is the same. That is why the
  // repeat above is a loop over one expression: written out twice, it would make two handlers.
  bus->Subscribe(EventType::ThemeChanged, [](const std::any&) { g_freeCalls->push_back("other lambda"); });
  EXPECT_EQ(bus->handlerCount(EventType::ThemeChanged), 2u);
  calls.clear();
  bus->Annouce(EventType::ThemeChanged);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"lambda", "other lambda"}));
}

TEST_F(EventManagerTest, UnsubscribeRemovesOnlyAnEqualHandlerAndEmptiesTheSlotAtTheLast) {
  Listener a = listener("a"), b = listener("b");
  bus->Unsubscribe(EventType::RestartLevel, a.handler());  // empty slot: nothing happens
  EXPECT_EQ(bus->handlerCount(EventType::RestartLevel), 0u);

  bus->Subscribe(EventType::RestartLevel, a.handler());
  bus->Subscribe(EventType::RestartLevel, &freeHandler);
  bus->Unsubscribe(EventType::RestartLevel, b.handler());          // not in the slot
  bus->Unsubscribe(EventType::RestartLevel, &otherFreeHandler);    // not in the slot
  bus->Unsubscribe(EventType::LevelComplete, a.handler());         // in another slot only
  EXPECT_EQ(bus->handlerCount(EventType::RestartLevel), 2u);

  bus->Unsubscribe(EventType::RestartLevel, a.handler());
  EXPECT_EQ(bus->handlerCount(EventType::RestartLevel), 1u);
  bus->Annouce(EventType::RestartLevel);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));

  bus->Unsubscribe(EventType::RestartLevel, &freeHandler);
  EXPECT_EQ(bus->handlerCount(EventType::RestartLevel), 0u);
  bus->Annouce(EventType::RestartLevel);
  frames(1);
  // Still the one call from before: the second announcement found an empty slot.
  EXPECT_EQ(calls.size(), 1u);
}

// Subscribes `late` to its own type while it is being delivered, and announces again.
struct Subscriber {
  EventManager* bus;
  Listener* late;
  std::vector<std::string>* log;
  void onEvent(const std::any&) {
    log->push_back("subscriber");
    bus->Subscribe(EventType::ProfileReloaded, late->handler());
    // A freshly bound handler is equal to the subscribed one, so it removes it. Without this step
    // each delivery would announce the next one and the queue would never run dry.
    bus->Unsubscribe(EventType::ProfileReloaded, EventHandler::bind(this, &Subscriber::onEvent));
    bus->Annouce(EventType::ProfileReloaded, 9);
  }
};

TEST_F(EventManagerTest, ChangesToASlotDuringADeliveryTakeEffectFromTheNextDelivery) {
  Listener late = listener("late"), after = listener("after");
  // Handlers are bound to this object's address, so it has to outlive both frames below.
  Subscriber subscriber{bus, &late, &calls};
  bus->Subscribe(EventType::ProfileReloaded, EventHandler::bind(&subscriber, &Subscriber::onEvent));
  bus->Subscribe(EventType::ProfileReloaded, after.handler());
  bus->Annouce(EventType::ProfileReloaded, 1);
  frames(1);
  // The slot as it was when the delivery began: the subscriber and `after`, not `late`.
  EXPECT_EQ(calls, (std::vector<std::string>{"subscriber", "after:1@1"}));
  frames(1);
  // Payload 9 was announced during frame 1 and so arrives in frame 2. By then the slot holds
  // `after` and then `late`, as the subscriber has removed itself and `late` was added at the end.
  EXPECT_EQ(calls, (std::vector<std::string>{"subscriber", "after:1@1", "after:9@2", "late:9@2"}));
}

struct Thrower {
  void onEvent(const std::any&) { throw std::runtime_error("handler broke"); }
};

TEST_F(EventManagerTest, AFailingHandlerEndsOnlyThatDelivery) {
  Listener first = listener("first"), last = listener("last");
  Thrower thrower;
  bus->Subscribe(EventType::IapPurchased, first.handler());
  bus->Subscribe(EventType::IapPurchased, EventHandler::bind(&thrower, &Thrower::onEvent));
  bus->Subscribe(EventType::IapPurchased, last.handler());
  bus->Annouce(EventType::IapPurchased, 1);
  bus->Annouce(EventType::IapPurchased, 2);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1@1"}));
  // The exception leaves the bus's onUpdate and the engine logs it, so the expected text names the
  // component and its object and ends with the exception's message.
  EXPECT_EQ(logsAt(engine::LogLevel::Error),
            (std::vector<std::string>{"onUpdate of EventManager on 'Plumvane.EventManager (Singleton)' failed: handler broke"}));
  EXPECT_EQ(bus->queuedCount(), 1u) << "the failed announcement must not be put back";
  frames(1);
  // The thrower is still subscribed and fails again in frame 2, so `last`, which stands behind it,
  // is reached in neither delivery.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1@1", "first:2@2"}));
}

TEST_F(EventManagerTest, TypesOutsideTheEnumerationAreRejected) {
  Listener a = listener("a");
  // 15 is the first value past the end and -1 the first below the start, so both edges of the
  // range check are tried.
  const auto outside = static_cast<EventType>(15);
  const auto negative = static_cast<EventType>(-1);
  EXPECT_THROW(bus->Subscribe(outside, a.handler()), std::out_of_range);
  EXPECT_THROW(bus->Subscribe(negative, a.handler()), std::out_of_range);
  EXPECT_THROW(bus->Unsubscribe(outside, a.handler()), std::out_of_range);
  // A rejected type must not have added a slot.
  EXPECT_EQ(bus->slotCount(), 15u);

  bus->Subscribe(EventType::ConfigsLoaded, a.handler());
  bus->Annouce(outside);  // queued unchecked
  bus->Annouce(EventType::ConfigsLoaded);
  EXPECT_EQ(bus->queuedCount(), 2u);
  // The bad type only fails on delivery: frame 1 is spent on it and logs one error, and
  // ConfigsLoaded follows in frame 2.
  frames(1);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(logsAt(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(logsAt(engine::LogLevel::Error)[0].find("15"), std::string::npos);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:-@2"}));
  EXPECT_EQ(busLines()[0], "announce 15 @0");
}

TEST_F(EventManagerTest, AHandlerOnADestroyedComponentIsSkippedAndCanStillBeUnsubscribed) {
  engine::Object& holder = eng->createObject("Listener");
  ListeningComponent& component = holder.add<ListeningComponent>();
  // Kept in a variable because the Unsubscribe at the end needs an equal handler when the
  // component no longer exists to bind again.
  const EventHandler handler = EventHandler::bind(&component, &ListeningComponent::onEvent);
  bus->Subscribe(EventType::KeyAmountChanged, handler);
  bus->Annouce(EventType::KeyAmountChanged);
  frames(1);
  EXPECT_EQ(component.calls, 1);

  eng->destroy(holder);
  frames(1);  // destroyed at the end of this frame
  bus->Annouce(EventType::KeyAmountChanged);
  frames(1);  // must not touch the dead component
  // Skipping a dead receiver does not remove its handler, so the slot still counts it until it is
  // unsubscribed. component.calls cannot be checked here, as the reference is no longer valid.
  EXPECT_EQ(bus->handlerCount(EventType::KeyAmountChanged), 1u);
  bus->Unsubscribe(EventType::KeyAmountChanged, handler);
  EXPECT_EQ(bus->handlerCount(EventType::KeyAmountChanged), 0u);
}

}  // namespace
