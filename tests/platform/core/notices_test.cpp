// Notices to a watcher: every event that can end or change a watched object reaches it (in the
// call that caused it), none reaches it for objects it does not watch, and a watcher released
// first is not called.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Watcher : public Component {
  ENGINE_COMPONENT(Watcher)
 public:
  void onNotice(ObjectId watched) override { heard.push_back(watched); }
  std::vector<ObjectId> heard;
};

class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  // What the watcher heard since the last call.
  std::vector<ObjectId> take() {
    std::vector<ObjectId> out;
    out.swap(watcher().heard);
    return out;
  }
  Watcher& watcher() { return *watcherRef.get(); }

  Engine engine;
  Ref<Watcher> watcherRef{&engine.createObject("Counter").add<Watcher>()};
};

using Ids = std::vector<ObjectId>;

TEST_F(NoticesTest, DestructionOfTheObjectOrAnAncestorIsNoticedWhenMarkedAndAgainAtRelease) {
  Object& parent = engine.createObject("Parent");
  Object& child = engine.createObject("Child", parent.transform());
  child.add<Marker>();
  const ObjectId childId = child.id();
  engine.watch(child, watcher());
  engine.frame(kFrame);
  EXPECT_TRUE(take().empty());

  engine.destroy(parent);  // the child goes with it
  EXPECT_EQ(take(), Ids{childId});
  engine.frame(kFrame);  // step 11 releases its component: noticed with the component gone
  EXPECT_EQ(take(), Ids{childId});
  EXPECT_EQ(engine.object(childId), nullptr);
}

TEST_F(NoticesTest, AComponentMarkedOrReleasedIsNoticedOnItsObject) {
  Object& o = engine.createObject("Pickup");
  Marker& m = o.add<Marker>();
  engine.watch(o, watcher());
  engine.destroy(m);
  EXPECT_EQ(take(), Ids{o.id()});
  engine.frame(kFrame);
  EXPECT_EQ(take(), Ids{o.id()});
  EXPECT_EQ(o.get<Marker>(), nullptr);
}

TEST_F(NoticesTest, APhysicsContactIsNoticedOnTheObjectThatHadIt) {
  installPhysics(engine);
  Object& still = engine.createObject("Still");
  still.add<BoxCollider>();
  Object& mover = engine.createObject("Mover");
  mover.transform().setLocalPosition({5, 0, 0});
  mover.add<SphereCollider>();
  mover.add<Rigidbody>();
  engine.watch(still, watcher());
  engine.frame(kFrame);
  EXPECT_TRUE(take().empty());  // apart: no contact
  mover.transform().setLocalPosition({0, 0, 0});
  engine.frame(kFrame);
  EXPECT_EQ(take(), Ids{still.id()});
}

TEST_F(NoticesTest, UnwatchedObjectsTellNobody) {
  Object& other = engine.createObject("Other");
  Object& sibling = engine.createObject("Sibling");
  sibling.add<Marker>();
  Object& watched = engine.createObject("Watched");
  engine.watch(watched, watcher());
  engine.destroy(other);
  engine.destroy(*sibling.get<Marker>());
  engine.frame(kFrame);
  EXPECT_TRUE(take().empty());
}

TEST_F(NoticesTest, AWatcherGoneBeforeWhatItWatchedIsNotCalled) {
  Object& o = engine.createObject("Pickup");
  const ObjectId id = o.id();
  engine.watch(o, watcher());
  engine.destroy(watcherRef.get()->object());
  engine.frame(kFrame);
  EXPECT_EQ(watcherRef.get(), nullptr);
  engine.destroy(o);  // would call into a released component
  engine.frame(kFrame);
  EXPECT_EQ(engine.object(id), nullptr);
}

}  // namespace
