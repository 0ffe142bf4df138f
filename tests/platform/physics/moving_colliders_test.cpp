// Colliders that move, change parents and switch on and off while the physics world keeps its
// own bookkeeping of them (counts under objects, statics that move every step): every change
// must still be seen, against a direct check of every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/static_set.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using Pair = std::pair<std::string, std::string>;  // object names, the smaller first

Pair pairOf(const std::string& a, const std::string& b) { return a < b ? Pair{a, b} : Pair{b, a}; }

std::set<Pair>& heardPairs() {
  static std::set<Pair> pairs;
  return pairs;
}

// Notes every trigger contact its object hears, as a pair of object names.
class PairListener : public Component {
  ENGINE_COMPONENT(PairListener)
 public:
  void onTriggerEnter(Collider& other) override { heardPairs().insert(pairOf(object().name(), other.object().name())); }
};

// Destroys a named object when its own object's contact begins.
class DestroyOnContact : public Component {
  ENGINE_COMPONENT(DestroyOnContact)
 public:
  std::string victim;
  void onTriggerEnter(Collider&) override {
    if (Object* o = engine().findByName(victim)) engine().destroy(*o);
  }
};

class MovingCollidersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heardPairs().clear();
    log::setStderrEnabled(false);
    world = &installPhysics(engine);
  }

  Object& make(const std::string& name, Vec3 position, bool collider, bool body = false, Transform* parent = nullptr) {
    Object& o = parent ? engine.createObject(name, *parent) : engine.createObject(name);
    o.transform().setLocalPosition(position);
    if (collider) {
      o.add<SphereCollider>().isTrigger = true;
      o.add<PairListener>();
    }
    if (body) o.add<Rigidbody>();
    return o;
  }
  // Runs a frame and returns the pairs heard in it.
  std::set<Pair> frame() {
    heardPairs().clear();
    engine.frame(kFrame);
    return heardPairs();
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

using Pairs = std::set<Pair>;

TEST_F(MovingCollidersTest, AColliderAddedToAChildOfAMovingObjectTravelsWithIt) {
  make("Player", {0, 0, 10}, true, true);
  Object& carrier = make("Carrier", {0, 0, 0}, false);
  Object& look = make("Look", {0, 0, 0}, false, false, &carrier.transform());
  for (int i = 0; i < 5; ++i) {
    carrier.transform().setPosition({0, 0, float(i)});
    frame();
  }
  // The carrier has moved for steps with nothing under it; now its child gains a collider.
  Object& gem = make("Gem", {0, 0, 0}, true, false, &look.transform());
  Pairs heard;
  for (int i = 5; i <= 10 && heard.empty(); ++i) {
    carrier.transform().setPosition({0, 0, float(i)});
    heard = frame();
  }
  EXPECT_EQ(heard, (Pairs{pairOf("Gem", "Player")}));
  EXPECT_EQ(world->collidersUnder(carrier.id()), 1u);
  EXPECT_EQ(world->collidersUnder(gem.id()), 1u);
}

TEST_F(MovingCollidersTest, ASubtreeReparentedUnderAMovingObjectMovesWithIt) {
  make("Player", {0, 0, 10}, true, true);
  Object& carrier = make("Carrier", {0, 0, 0}, true);
  Object& parcel = make("Parcel", {30, 0, 0}, false);
  make("Stone", {0, 0, 0}, true, false, &parcel.transform());
  frame();
  carrier.transform().setPosition({0, 0, 1});
  frame();
  // Taken under the carrier, then the carrier flies on: the stone arrives with it.
  parcel.transform().setParent(&carrier.transform(), false);
  parcel.transform().setLocalPosition({0, 0, 1.5f});
  EXPECT_EQ(world->collidersUnder(carrier.id()), 1u) << "followed at the next step, not before";
  std::vector<Pairs> heard;
  for (int i = 2; i <= 10; ++i) {
    carrier.transform().setPosition({0, 0, float(i)});
    heard.push_back(frame());
  }
  EXPECT_EQ(world->collidersUnder(carrier.id()), 2u);
  EXPECT_EQ(world->collidersUnder(parcel.id()), 1u);
  // The stone, 1.5 ahead, meets the player when the carrier is at 8; the carrier itself at 9.
  EXPECT_EQ(heard[6], (Pairs{pairOf("Player", "Stone")}));
  EXPECT_EQ(heard[7], (Pairs{pairOf("Carrier", "Player")}));
  EXPECT_GE(world->movingStaticCount(), 1u) << "the carrier moved every step";
}

TEST_F(MovingCollidersTest, AMovingStaticSwitchedOffAndOnWhileTouchingBeginsAgain) {
  make("Player", {0, 0, 0}, true, true);
  Object& coin = make("Coin", {0, 0, -5}, true);
  auto& collider = *coin.get<SphereCollider>();
  std::vector<Pairs> heard;
  for (int i = 0; i < 12; ++i) {
    coin.transform().setPosition({0, 0, -5.f + 0.5f * float(i)});  // reaches the player at i 8
    if (i == 9) collider.setEnabled(false);
    if (i == 10) collider.setEnabled(true);
    heard.push_back(frame());
  }
  for (int i = 0; i < 12; ++i) {
    const bool begins = i == 8 || i == 10;
    EXPECT_EQ(heard[i], begins ? Pairs{pairOf("Coin", "Player")} : Pairs{}) << "frame " << i;
  }
}

TEST_F(MovingCollidersTest, AMovingStaticDestroyedByAHandlerLeavesTheSetsSound) {
  Object& player = make("Player", {0, 0, 0}, true, true);
  player.add<DestroyOnContact>().victim = "Coin1";
  make("Bell", {0, 0, 3}, true);
  Object& coin1 = make("Coin1", {5, 0, 0}, true);
  Object& coin2 = make("Coin2", {6, 0, 0}, true);
  for (int i = 0; i < 4; ++i) {  // both coins fly: kept apart as moving statics
    coin1.transform().setPosition({5.f + float(i), 0, 0});
    coin2.transform().setPosition({6.f + float(i), 0, 0});
    frame();
  }
  ASSERT_EQ(world->movingStaticCount(), 2u);
  // The player meets the bell; its handler destroys the first coin in flight.
  player.transform().setPosition({0, 0, 3});
  coin2.transform().setPosition({10, 0, 0});
  EXPECT_EQ(frame(), (Pairs{pairOf("Bell", "Player")}));
  EXPECT_EQ(engine.findByName("Coin1"), nullptr);
  EXPECT_EQ(world->movingStaticCount(), 1u);
  // The coin left behind still flies and still meets the player.
  player.transform().setPosition({11, 0, 0});
  coin2.transform().setPosition({11, 0, 0.5f});
  EXPECT_EQ(frame(), (Pairs{pairOf("Coin2", "Player")}));
}

TEST_F(MovingCollidersTest, APairThatSwapsParentAndChildKeepsItsCounts) {
  Object& a = make("A", {0, 0, 0}, true);
  Object& b = make("B", {0, 0, 1}, true, false, &a.transform());
  make("C", {0, 0, 1}, true, false, &b.transform());
  frame();
  EXPECT_EQ(world->collidersUnder(a.id()), 3u);
  // B takes A under it in the same frame as it leaves it: the old and new chains cross.
  b.transform().setParent(nullptr, true);
  a.transform().setParent(&b.transform(), true);
  frame();
  EXPECT_EQ(world->collidersUnder(b.id()), 3u);
  EXPECT_EQ(world->collidersUnder(a.id()), 1u);
  engine.destroy(a);
  frame();
  EXPECT_EQ(world->collidersUnder(b.id()), 2u);
}

TEST_F(MovingCollidersTest, StaticsThatStopGoBackToTheStillOnesTogetherAndStillMeetBodies) {
  make("Player", {0, 0, 20}, true, true);
  Object& saw = make("Saw", {0, 0, 0}, true);
  frame();
  // A single move is enough to leave the big array.
  saw.transform().setPosition({0, 0, 5});
  frame();
  EXPECT_EQ(world->movingStaticCount(), 1u);
  // Settled alone, it waits among the moving ones for company, and is met there.
  for (std::uint64_t i = 0; i < StaticSet::kSettleSteps + 1; ++i) frame();
  EXPECT_EQ(world->movingStaticCount(), 1u);
  engine.findByName("Player")->transform().setPosition({0, 0, 5.5f});
  EXPECT_EQ(frame(), (Pairs{pairOf("Player", "Saw")}));
  engine.findByName("Player")->transform().setPosition({0, 0, 20});
  frame();
  // Enough of them settled go back in one merge, and are met in the big array.
  std::vector<Object*> posts;
  for (std::size_t i = 0; i < StaticSet::kLeastReturning; ++i) {
    posts.push_back(&make("Post" + std::to_string(i), {3, 0, float(i)}, true));
    frame();
  }
  for (std::size_t i = 0; i < posts.size(); ++i) posts[i]->transform().setPosition({0, 0, 30.f + 3.f * float(i)});
  frame();
  EXPECT_EQ(world->movingStaticCount(), StaticSet::kLeastReturning + 1);
  for (std::uint64_t i = 0; i < StaticSet::kSettleSteps + 1; ++i) frame();
  EXPECT_EQ(world->movingStaticCount(), 0u);
  engine.findByName("Player")->transform().setPosition({0, 0, 5.5f});
  EXPECT_EQ(frame(), (Pairs{pairOf("Player", "Saw")}));
  engine.findByName("Player")->transform().setPosition({0, 0, 39.f});
  EXPECT_EQ(frame(), (Pairs{pairOf("Player", "Post3")}));
}

TEST_F(MovingCollidersTest, AColliderTakenUnderABodyBelongsToItUntilTakenOut) {
  Object& carrier = make("Carrier", {0, 0, 0}, false, true);
  Object& stand = make("Stand", {0, 0, 0}, false);
  Object& gem = make("Gem", {10, 0, 0}, true, false, &stand.transform());
  make("Wall", {10, 0, 0.5f}, true);
  EXPECT_EQ(frame(), Pairs{}) << "two statics";
  // From one parent to another at the same depth, with no rigid body made or switched: the
  // gem is the body's now.
  gem.transform().setParent(&carrier.transform(), true);
  EXPECT_EQ(frame(), (Pairs{pairOf("Gem", "Wall")}));
  // The body carries it away and back: it stays the body's while it moves.
  carrier.transform().setPosition({0, 0, 5});
  EXPECT_EQ(frame(), Pairs{});
  carrier.transform().setPosition({0, 0, 0});
  EXPECT_EQ(frame(), (Pairs{pairOf("Gem", "Wall")}));
  // Taken out again it is a static beside a static: the pair ends and does not begin anew.
  gem.transform().setParent(&stand.transform(), true);
  carrier.transform().setPosition({0, 0, 5});
  frame();
  gem.transform().setPosition({10, 0, 0.2f});
  EXPECT_EQ(frame(), Pairs{});
}

TEST_F(MovingCollidersTest, StaticsThatLeaveInNumbersLeaveTheOthersFoundAndCounted) {
  Object& player = make("Player", {0, 0, -5}, true, true);
  std::vector<ObjectId> posts;  // ids, as the posts that go are released
  for (int i = 0; i < 100; ++i) posts.push_back(make("Post" + std::to_string(i), {0, 0, float(i)}, true).id());
  frame();
  // The player walks the row and back: it meets every post still there, each once a walk.
  auto walk = [&](bool forward) {
    player.transform().setPosition({0, 0, -5});
    frame();
    std::set<Pair> met;
    for (int step = 0; step <= 100; ++step) {
      player.transform().setPosition({0, 0, float(forward ? step : 100 - step)});
      for (const Pair& p : frame()) EXPECT_TRUE(met.insert(p).second) << p.second << " met twice";
    }
    std::set<Pair> expected;
    for (ObjectId post : posts)
      if (const Object* o = engine.object(post)) expected.insert(pairOf("Player", o->name()));
    EXPECT_EQ(met, expected) << (forward ? "forward" : "back");
  };
  // A few go (gaps left in the row), and one is switched off and on where it stands.
  for (int i = 3; i < 100; i += 10) engine.destroy(*engine.object(posts[i]));
  frame();
  EXPECT_EQ(world->lastStep().colliders, 91u) << "the player and ninety posts";
  auto& fifth = *engine.object(posts[5])->get<SphereCollider>();
  fifth.setEnabled(false);
  frame();
  fifth.setEnabled(true);
  walk(true);
  // Most of the rest go, over two steps (the gaps are closed).
  for (int i = 0; i < 100; ++i)
    if (Object* post = engine.object(posts[i]); post && i % 4 != 1) {
      engine.destroy(*post);
      if (i == 50) frame();
    }
  frame();
  EXPECT_EQ(world->lastStep().colliders, 21u) << "the player and the posts 1, 5, 9 ... 97 but 13, 33, 53, 73, 93";
  walk(false);
}

// Every frame some objects fly, change parents, switch off and on, gain or lose colliders and
// bodies, or go; what the world reports must be what a direct check of every pair finds new.
TEST_F(MovingCollidersTest, RandomChangesReportWhatADirectCheckOfEveryPairFinds) {
  std::mt19937 random(20261224);
  auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
  auto coord = [&] { return float(pick(7)) * 0.5f - 1.5f; };
  std::vector<ObjectId> objects;
  int made = 0;
  auto spawn = [&] {
    Transform* parent = nullptr;
    if (!objects.empty() && pick(2) == 0)
      if (Object* p = engine.object(objects[pick(int(objects.size()))])) parent = &p->transform();
    std::string name = "O";
    name += std::to_string(made++);
    const Vec3 at{coord(), coord(), coord()};  // drawn in a fixed order, whatever the compiler
    const bool collider = pick(3) != 0;
    const bool body = pick(3) == 0;
    Object& o = make(name, at, collider, body, parent);
    objects.push_back(o.id());
  };
  for (int i = 0; i < 30; ++i) spawn();
  std::vector<Vec3> velocity(256);
  for (Vec3& v : velocity) v = {float(pick(3) - 1) * 0.2f, 0, float(pick(3) - 1) * 0.2f};

  std::set<Pair> touching;
  std::size_t begunPairs = 0;
  for (int frameIndex = 0; frameIndex < 1000; ++frameIndex) {
    objects.erase(std::remove_if(objects.begin(), objects.end(), [&](ObjectId id) { return !engine.object(id); }),
                  objects.end());
    // Flyers: the first objects move every frame and start again elsewhere when they leave.
    for (std::size_t i = 0; i < objects.size() && i < 12; ++i) {
      Object& o = *engine.object(objects[i]);
      Vec3 p = o.transform().localPosition() + velocity[i];
      if (p.x > 3 || p.x < -3 || p.z > 3 || p.z < -3) p = {coord(), coord(), coord()};
      o.transform().setLocalPosition(p);
    }
    for (int change = 0; change < 3; ++change) {
      Object& o = *engine.object(objects[pick(int(objects.size()))]);
      switch (pick(8)) {
        case 0:
          o.transform().setLocalPosition({coord(), coord(), coord()});
          break;
        case 1: {
          Object& other = *engine.object(objects[pick(int(objects.size()))]);
          bool below = false;  // never under itself
          for (Transform* t = &other.transform(); t; t = t->parent()) below = below || t == &o.transform();
          const bool toRoot = pick(4) == 0;
          const bool keepWorld = pick(2) == 0;
          o.transform().setParent(below || toRoot ? nullptr : &other.transform(), keepWorld);
          break;
        }
        case 2:
          o.setActive(!o.activeSelf());
          break;
        case 3:
          if (auto* c = o.get<SphereCollider>()) c->setEnabled(!c->enabled());
          break;
        case 4:
          if (auto* c = o.get<SphereCollider>(); c && !c->isMarkedForDestruction()) {
            engine.destroy(*c);
          } else if (!c) {
            o.add<SphereCollider>().isTrigger = true;
            if (!o.get<PairListener>()) o.add<PairListener>();
          }
          break;
        case 5:
          if (auto* body = o.get<Rigidbody>())
            body->setEnabled(!body->enabled());
          else
            o.add<Rigidbody>();
          break;
        case 6:
          if (objects.size() > 12) engine.destroy(o);
          break;
        default:
          spawn();
          break;
      }
    }
    // What the step about to run must find: pairs of taking-part colliders, one with a body,
    // not of one body, whose bounds and then shapes overlap (at an exact touch the rounded
    // shapes may meet where the bounds do not); the new ones are reported.
    std::vector<SphereCollider*> colliders;
    engine.forEachObject([&](Object& o) {
      if (auto* c = o.get<SphereCollider>(); c && c->takesPart() && o.get<PairListener>()) colliders.push_back(c);
    });
    std::set<Pair> now, begun;
    for (std::size_t i = 0; i < colliders.size(); ++i)
      for (std::size_t j = i + 1; j < colliders.size(); ++j) {
        Rigidbody* a = colliders[i]->attachedRigidbody();
        Rigidbody* b = colliders[j]->attachedRigidbody();
        if ((!a && !b) || a == b) continue;
        if (!colliders[i]->bounds().overlaps(colliders[j]->bounds())) continue;
        if (!physics::overlaps(colliders[i]->worldShape(), colliders[j]->worldShape())) continue;
        Pair p = pairOf(colliders[i]->object().name(), colliders[j]->object().name());
        now.insert(p);
        if (!touching.count(p)) begun.insert(p);
      }
    ASSERT_EQ(frame(), begun) << "frame " << frameIndex;
    touching = now;
    begunPairs += begun.size();
  }
  EXPECT_GT(begunPairs, 50u) << "the run should meet many contacts to mean anything";
}

}  // namespace
