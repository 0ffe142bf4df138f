#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string>& heard() {
  static std::vector<std::string> lines;
  return lines;
}

// Writes "listener:kind:other-object:other-collider-type:other-tag@frame" for every contact it hears.
class ContactListener : public Component {
  ENGINE_COMPONENT(ContactListener)
 public:
  std::string label;

  void onTriggerEnter(Collider& other) override {
    heard().push_back(label + ":trigger:" + other.object().name() + ":" + std::string(other.typeName()) + "@" +
                      std::to_string(engine().time().frameCount));
  }
  void onCollisionEnter(const Collision& c) override {
    ASSERT_NE(c.otherCollider(), nullptr);
    ASSERT_NE(c.otherObject(), nullptr);
    EXPECT_EQ(&c.otherCollider()->object(), c.otherObject()) << "the collider and the object name the same party";
    heard().push_back(label + ":collision:" + c.otherObject()->name() + ":" +
                      std::string(c.otherCollider()->typeName()) + ":" + c.otherTag() + "@" +
                      std::to_string(engine().time().frameCount));
  }
};

// Runs a given action on its first contact, to test handlers that change the world.
class ContactAction : public Component {
  ENGINE_COMPONENT(ContactAction)
 public:
  std::function<void(Collider&)> action;
  void onTriggerEnter(Collider& other) override {
    if (action) action(other);
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heard().clear();
    log::setStderrEnabled(false);
    world = &installPhysics(engine);
  }

  // An object at `position` with a collider and a listener labelled by the object's name.
  template <class C>
  C& place(const std::string& name, Vec3 position, bool trigger = false, bool body = false) {
    Object& o = engine.createObject(name);
    o.transform().setPosition(position);
    C& c = o.add<C>();
    c.isTrigger = trigger;
    if (body) o.add<Rigidbody>();
    o.add<ContactListener>().label = name;
    return c;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(heard());
    return out;
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsWorldTest, TriggerContactIsHeardOnBothSidesOncePerContact) {
  BoxCollider& player = place<BoxCollider>("Player", {0, 0, 0}, true, true);
  place<SphereCollider>("Glove", {0, 0, 5});

  frames(2);
  EXPECT_TRUE(take().empty()) << "five units apart";

  // Run into the glove and stay there for a while: one report on each side.
  player.transform().setPosition({0, 0, 4.5f});
  frames(5);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Glove:SphereCollider@3", "Glove:trigger:Player:BoxCollider@3"}));

  // Leave and come back: a new contact, reported again.
  player.transform().setPosition({0, 0, 10});
  frames(1);
  player.transform().setPosition({0, 0, 5});
  frames(2);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Glove:SphereCollider@9", "Glove:trigger:Player:BoxCollider@9"}));
}

TEST_F(PhysicsWorldTest, SolidContactTellsEachSideTheOtherPartysColliderObjectAndTag) {
  SphereCollider& ball = place<SphereCollider>("Ball", {0, 0, 0}, false, true);
  ball.object().setTag("Player");
  BoxCollider& saw = place<BoxCollider>("Saw", {0.9f, 0, 0});
  saw.object().setTag("Saw");

  frames(3);
  EXPECT_EQ(take(), (Lines{"Ball:collision:Saw:BoxCollider:Saw@1", "Saw:collision:Ball:SphereCollider:Player@1"}));
}

struct RuleCase {
  const char* name;
  bool aTrigger, aBody, bTrigger, bBody;
  const char* kind;  // what both sides hear, or nothing
};

TEST_F(PhysicsWorldTest, PairRulesNeedABodyAndPickTheHandlerByTheTriggerFlag) {
  const RuleCase cases[] = {
      {"two static solids", false, false, false, false, nullptr},
      {"two static triggers", true, false, true, false, nullptr},
      {"static trigger and static solid", true, false, false, false, nullptr},
      {"solid body and static solid", false, true, false, false, "collision"},
      {"static solid and solid body", false, false, false, true, "collision"},
      {"two solid bodies", false, true, false, true, "collision"},
      {"trigger body and static solid", true, true, false, false, "trigger"},
      {"solid body and static trigger", false, true, true, false, "trigger"},
      {"two trigger bodies", true, true, true, true, "trigger"},
  };
  float z = 0.f;
  for (const RuleCase& c : cases) {
    // Each case in its own stretch of the world, far from the others.
    z += 100.f;
    Object& a = engine.createObject("A");
    a.transform().setPosition({0, 0, z});
    a.add<BoxCollider>().isTrigger = c.aTrigger;
    if (c.aBody) a.add<Rigidbody>().isKinematic = true;
    a.add<ContactListener>().label = "A";
    Object& b = engine.createObject("B");
    b.transform().setPosition({0, 0.5f, z});
    b.add<BoxCollider>().isTrigger = c.bTrigger;
    if (c.bBody) b.add<Rigidbody>();
    b.add<ContactListener>().label = "B";
    frames(2);
    Lines got = take();
    if (!c.kind) {
      EXPECT_TRUE(got.empty()) << c.name;
    } else {
      ASSERT_EQ(got.size(), 2u) << c.name;
      EXPECT_TRUE(got[0].starts_with(std::string("A:") + c.kind + ":B:")) << c.name << ": " << got[0];
      EXPECT_TRUE(got[1].starts_with(std::string("B:") + c.kind + ":A:")) << c.name << ": " << got[1];
    }
  }
}

TEST_F(PhysicsWorldTest, DisabledCollidersAndInactiveObjectsTakeNoPartUntilTheyReturn) {
  place<BoxCollider>("Player", {0, 0, 0}, true, true);
  SphereCollider& coin = place<SphereCollider>("Coin", {0, 0, 0.5f});
  BoxCollider& wall = place<BoxCollider>("Wall", {0.5f, 0, 0});
  coin.setEnabled(false);
  wall.object().setActive(false);

  frames(3);
  EXPECT_TRUE(take().empty());

  // Back while still overlapping: the contact begins now.
  coin.setEnabled(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Coin:SphereCollider@4", "Coin:trigger:Player:BoxCollider@4"}));
  wall.object().setActive(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Wall:BoxCollider@5", "Wall:trigger:Player:BoxCollider@5"}));

  // Switched off mid-contact and on again: that is a new contact.
  coin.setEnabled(false);
  frames(1);
  coin.setEnabled(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Coin:SphereCollider@7", "Coin:trigger:Player:BoxCollider@7"}));
}

TEST_F(PhysicsWorldTest, ScaleOfTheObjectAndItsParentsGrowsTheShape) {
  place<SphereCollider>("Player", {0, 0, 0}, true, true);  // radius 0.5
  // A unit box centred 2.2 away: its near face is at 1.7, out of reach until scaled.
  Object& parent = engine.createObject("Holder");
  parent.transform().setPosition({0, 0, 2.2f});
  Object& child = engine.createObject("Crate", parent.transform());
  child.add<BoxCollider>();
  child.add<ContactListener>().label = "Crate";
  frames(1);
  EXPECT_TRUE(take().empty());

  // Stretching the crate along z to 2 brings its near face to 1.2: still apart.
  child.transform().setLocalScale({1, 1, 2});
  frames(1);
  EXPECT_TRUE(take().empty());
  // Its parent's scale counts too: a half depth of 2 puts the near face at 0.2, inside the sphere.
  parent.transform().setLocalScale({1, 1, 2});
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Crate:BoxCollider@3", "Crate:trigger:Player:SphereCollider@3"}));
}

TEST_F(PhysicsWorldTest, CentreIsInTheObjectsTurnedAndScaledSpace) {
  place<SphereCollider>("Player", {0, 0, 0}, true, true);
  Object& o = engine.createObject("Gate");
  o.transform().setPosition({0, 0, 10});
  BoxCollider& gate = o.add<BoxCollider>();
  o.add<ContactListener>().label = "Gate";
  // Centre 5 along the object's own x axis, scaled by 2: once the object turns to face -x
  // (yaw 90 turns +x to -z), the box sits at the origin.
  gate.center = {5, 0, 0};
  o.transform().setLocalScale({2, 2, 2});
  frames(1);
  EXPECT_TRUE(take().empty());
  o.transform().setEulerAngles({0, 90, 0});
  frames(1);
  EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsWorldTest, PairsAreToldInCollidersCreationOrderAndEveryComponentHears) {
  place<BoxCollider>("First", {0, 0, 0}, true, true);
  place<BoxCollider>("Second", {0.2f, 0, 0});
  place<BoxCollider>("Third", {-0.2f, 0, 0});
  // A second listener on Third, disabled: contacts are the object's news, it hears them too.
  ContactListener& extra = engine.findByName("Third")->add<ContactListener>();
  extra.label = "Third#2";
  extra.setEnabled(false);

  frames(1);
  EXPECT_EQ(take(), (Lines{"First:trigger:Second:BoxCollider@1", "Second:trigger:First:BoxCollider@1",
                           "First:trigger:Third:BoxCollider@1", "Third:trigger:First:BoxCollider@1",
                           "Third#2:trigger:First:BoxCollider@1"}));
}

TEST_F(PhysicsWorldTest, OneBodysOwnCollidersDoNotTouchEachOther) {
  Object& body = engine.createObject("Body");
  body.add<Rigidbody>();
  body.add<BoxCollider>().isTrigger = true;
  Object& arm = engine.createObject("Arm", body.transform());
  arm.add<SphereCollider>();
  arm.add<ContactListener>().label = "Arm";
  body.add<ContactListener>().label = "Body";
  frames(2);
  EXPECT_TRUE(take().empty());

  // But the child's collider does count as a body's, against a static one.
  place<BoxCollider>("Post", {0.3f, 0, 0});
  frames(1);
  Lines got = take();
  EXPECT_NE(std::find(got.begin(), got.end(), "Arm:collision:Post:BoxCollider:Untagged@3"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "Post:trigger:Body:BoxCollider@3"), got.end());
}

TEST_F(PhysicsWorldTest, AHandlerThatDestroysOrSwitchesOffSkipsThatPartysLaterPairs) {
  place<BoxCollider>("Player", {0, 0, 0}, true, true);
  place<BoxCollider>("Glove", {0.1f, 0, 0});
  place<BoxCollider>("Enemy", {-0.1f, 0, 0});
  place<BoxCollider>("Coin", {0, 0.1f, 0});
  // Glove and Enemy overlap each other too, but neither has a body: only the player's pairs count.
  ContactAction& action = engine.findByName("Player")->add<ContactAction>();
  Engine* e = &engine;
  action.action = [e](Collider& other) {
    if (other.object().name() == "Glove") e->destroy(*e->findByName("Enemy"));
    if (other.object().name() == "Glove") e->findByName("Coin")->setActive(false);
  };
  frames(1);
  // The glove pair is told on both sides; the enemy (marked for destruction) and the coin
  // (deactivated) are skipped.
  EXPECT_EQ(take(), (Lines{"Player:trigger:Glove:BoxCollider@1", "Glove:trigger:Player:BoxCollider@1"}));

  // The skipped coin was not remembered as touching: when it is back, its contact begins.
  engine.findByName("Coin")->setActive(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Coin:BoxCollider@2", "Coin:trigger:Player:BoxCollider@2"}));
  EXPECT_EQ(engine.findByName("Enemy"), nullptr);
}

// The check before each contact sees every way a handler can switch a collider off, whichever
// side's handler did it: the later pair is skipped, and told when the collider is back.
TEST(PhysicsContactEvents, ALaterPairSwitchedOffByEitherSidesHandlerIsSkippedAndToldWhenBack) {
  auto take = [] {
    Lines out;
    out.swap(heard());
    return out;
  };
  struct Case {
    const char* what;
    const char* actor;  // whose handler acts, on hearing the glove pair
    std::function<void(Object& coin)> off, on;
  };
  const Case cases[] = {
      {"the collider disabled", "Player", [](Object& coin) { coin.get<BoxCollider>()->setEnabled(false); },
       [](Object& coin) { coin.get<BoxCollider>()->setEnabled(true); }},
      {"the object deactivated", "Glove", [](Object& coin) { coin.setActive(false); },
       [](Object& coin) { coin.setActive(true); }},
      {"the collider disabled", "Glove", [](Object& coin) { coin.get<BoxCollider>()->setEnabled(false); },
       [](Object& coin) { coin.get<BoxCollider>()->setEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " by the " + c.actor);
    Engine local;
    installPhysics(local);
    heard().clear();
    auto make = [&](const char* name, Vec3 at, bool body) {
      Object& o = local.createObject(name);
      o.transform().setPosition(at);
      o.add<BoxCollider>().isTrigger = body;
      if (body) o.add<Rigidbody>();
      o.add<ContactListener>().label = name;
      return &o;
    };
    make("Player", {0, 0, 0}, true);
    make("Glove", {0.1f, 0, 0}, false);
    Object* coin = make("Coin", {0, 0.1f, 0}, false);
    local.findByName(c.actor)->add<ContactAction>().action = [&](Collider& other) {
      if (other.object().name() == "Glove" || other.object().name() == "Player") c.off(*coin);
    };
    local.frame(kFrame);
    EXPECT_EQ(take(), (Lines{"Player:trigger:Glove:BoxCollider@1", "Glove:trigger:Player:BoxCollider@1"}));
    local.frame(kFrame);
    EXPECT_EQ(take(), Lines{}) << "the glove pair lasts, the coin is still off";
    c.on(*coin);
    local.frame(kFrame);
    EXPECT_EQ(take(), (Lines{"Player:trigger:Coin:BoxCollider@3", "Coin:trigger:Player:BoxCollider@3"}));
  }
}

TEST_F(PhysicsWorldTest, AFailingHandlerIsLoggedAndTheOthersStillHear) {
  std::vector<std::string> errors;
  auto previous = log::setCapture([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) errors.push_back(text);
  });
  place<BoxCollider>("Player", {0, 0, 0}, true, true);
  place<BoxCollider>("Goal", {0.2f, 0, 0});
  Object& player = *engine.findByName("Player");
  // The thrower sits before a second listener on the same object.
  player.add<ContactAction>().action = [](Collider&) { throw std::runtime_error("no level"); };
  player.add<ContactListener>().label = "Player#2";
  frames(1);
  log::setCapture(previous);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Goal:BoxCollider@1", "Player#2:trigger:Goal:BoxCollider@1",
                           "Goal:trigger:Player:BoxCollider@1"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ContactAction"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'Player'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no level"), std::string::npos) << errors[0];
}

TEST_F(PhysicsWorldTest, ADestroyedColliderLeavesNoContactBehind) {
  place<BoxCollider>("Player", {0, 0, 0}, true, true);
  BoxCollider& first = place<BoxCollider>("Coin", {0.2f, 0, 0});
  frames(1);
  EXPECT_EQ(take().size(), 2u);
  engine.destroy(first.object());
  frames(1);
  EXPECT_EQ(world->registeredCount(), 1u);
  // A new coin in the same place, maybe in the same slot: a new contact.
  place<BoxCollider>("Coin", {0.2f, 0, 0});
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Coin:BoxCollider@3", "Coin:trigger:Player:BoxCollider@3"}));
}

TEST_F(PhysicsWorldTest, CollidersMadeInHandlersJoinFromTheNextStep) {
  engine.frame(kFrame);
  Object& a = engine.createObject("Late");
  a.add<SphereCollider>().isTrigger = true;
  a.add<Rigidbody>();
  a.add<ContactListener>().label = "Late";
  EXPECT_EQ(&installPhysics(engine), world) << "one world per engine";

  // Colliders created by a handler join from the next step on.
  Object& b = engine.createObject("Spawner");
  b.transform().setPosition({0, 0, 0.5f});
  b.add<BoxCollider>();
  b.add<ContactListener>().label = "Spawner";
  Engine* e = &engine;
  b.add<ContactAction>().action = [e](Collider&) {
    if (e->findByName("Spawned")) return;
    Object& s = e->createObject("Spawned");
    s.add<BoxCollider>();
    s.add<ContactListener>().label = "Spawned";
  };
  frames(1);
  EXPECT_EQ(take(), (Lines{"Late:trigger:Spawner:BoxCollider@2", "Spawner:trigger:Late:SphereCollider@2"}));
  frames(1);
  EXPECT_EQ(take(), (Lines{"Late:trigger:Spawned:BoxCollider@3", "Spawned:trigger:Late:SphereCollider@3"}));
}

// Static colliders are looked at again only when something about them changes: each kind of
// change made after they joined must still be seen.
TEST_F(PhysicsWorldTest, StaticCollidersFollowEveryChangeMadeAfterTheyJoined) {
  place<BoxCollider>("Player", {0, 0, 0}, true, true);
  // Statics spread along z, and one long wall whose far end reaches the player from behind.
  for (int i = 0; i < 12; ++i) place<BoxCollider>("Post" + std::to_string(i), {4, 0, float(i * 3 - 18)});
  BoxCollider& longWall = place<BoxCollider>("LongWall", {0.9f, 0, -40});
  longWall.size = {1, 1, 81};
  Object& holder = engine.createObject("Holder");
  holder.transform().setPosition({0, 0, 30});
  Object& gem = engine.createObject("Gem");
  gem.transform().setParent(&holder.transform(), false);
  gem.add<SphereCollider>();
  gem.add<ContactListener>().label = "Gem";
  frames(1);
  // The long wall was made after its shape was set in this frame: it joins with its real size.
  EXPECT_EQ(take(), (Lines{"Player:trigger:LongWall:BoxCollider@1", "LongWall:trigger:Player:BoxCollider@1"}));

  // The parent of a static is moved onto the player.
  holder.transform().setPosition({0, 0, 0.5f});
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Gem:SphereCollider@2", "Gem:trigger:Player:BoxCollider@2"}));

  // The parent is switched off and on while nothing moves: a new contact.
  holder.setActive(false);
  frames(1);
  holder.setActive(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Player:trigger:Gem:SphereCollider@4", "Gem:trigger:Player:BoxCollider@4"}));

  // A static that gains a rigid body moves into the moving set and meets the statics it lies
  // on; losing it again ends those pairs, and regaining it starts them anew.
  Object& post = *engine.findByName("Post3");
  post.transform().setPosition({0.9f, 0, -9});  // on the long wall
  frames(1);
  EXPECT_TRUE(take().empty()) << "two statics never pair";
  Rigidbody& body = post.add<Rigidbody>();
  frames(1);
  EXPECT_EQ(take(), (Lines{"Post3:collision:LongWall:BoxCollider:Untagged@6", "LongWall:collision:Post3:BoxCollider:Untagged@6"}));
  body.setEnabled(false);
  frames(1);
  body.setEnabled(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"Post3:collision:LongWall:BoxCollider:Untagged@8", "LongWall:collision:Post3:BoxCollider:Untagged@8"}));

  // A static destroyed while in contact leaves, and one marked for destruction takes no part.
  engine.destroy(gem);
  holder.setActive(false);
  holder.setActive(true);
  frames(2);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world->lastStep().colliders, 14u) << "the player, twelve posts and the long wall";
}

TEST(PhysicsInstall, TakesCollidersThatExistedBeforeIt) {
  heard().clear();
  Engine engine;
  Object& a = engine.createObject("A");
  a.add<BoxCollider>();
  a.add<Rigidbody>();
  a.add<ContactListener>().label = "A";
  Object& b = engine.createObject("B");
  b.add<BoxCollider>();
  b.add<ContactListener>().label = "B";
  engine.frame(kFrame);
  EXPECT_TRUE(heard().empty()) << "no physics yet";
  installPhysics(engine);
  engine.frame(kFrame);
  EXPECT_EQ(heard(), (Lines{"A:collision:B:BoxCollider:Untagged@2", "B:collision:A:BoxCollider:Untagged@2"}));
}

TEST(PhysicsRegistry, ContentNamesTheTypesAndTheirFields) {
  ComponentRegistry registry;
  registerPhysicsComponents(registry);
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  const Expect expected[] = {
      {"BoxCollider", {"isTrigger", "center", "size"}},
      {"SphereCollider", {"isTrigger", "center", "radius"}},
      {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
      {"Rigidbody", {"isKinematic"}},
  };
  for (const Expect& e : expected) {
    const ComponentType* type = registry.find(e.type);
    ASSERT_NE(type, nullptr) << e.type;
    EXPECT_EQ(type->create()->typeName(), e.type);
    for (const char* field : e.fields) EXPECT_NE(type->field(field), nullptr) << e.type << "." << field;
  }
}

}  // namespace
