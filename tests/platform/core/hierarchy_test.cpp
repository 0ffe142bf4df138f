// Children and roots keep their order while members leave from anywhere in the list: an object
// knows its place, so leaving does not search the list, and the gap it leaves must never show
// (not in childIds, childCount, child(i), siblingIndex, nor in the order the finds give). These
// runs play random changes on a wide parent, handlers destroying siblings and moving objects
// among them, against a plain list that is edited by search, and compare after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;

namespace {

std::vector<std::string>& destroyed() {
  static std::vector<std::string> names;
  return names;
}

// Destroys its victims when it is destroyed itself, and can move one object to the end of its
// list, or to a new parent, in its update.
struct SiblingKiller : Component {
  ENGINE_COMPONENT(SiblingKiller)
 public:
  std::vector<ObjectRef> victims;
  ObjectRef mover;
  ObjectRef moveTo;  // none: to the end of its own list
  void onUpdate() override {
    Object* m = mover.get();
    if (!m) return;
    if (Object* to = moveTo.get())
      m->transform().setParent(&to->transform(), false);
    else
      m->transform().setSiblingIndex(m->transform().parent() ? m->transform().parent()->childCount() : 1000000);
    mover = {};
  }
  void onDestroy() override {
    destroyed().push_back(object().name());
    for (ObjectRef& v : victims)
      if (Object* o = v.get()) engine().destroy(*o);
  }
};

class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    enginetest::registerTestComponents();
    ComponentRegistry::global().add<SiblingKiller>();
    destroyed().clear();
  }
  Engine engine;
};

// "C3": built by appending (the compiler misreads the bounds of a literal + std::to_string).
std::string numbered(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

std::vector<ObjectId> idsOf(const std::vector<Object*>& objects) {
  std::vector<ObjectId> ids;
  for (const Object* o : objects) ids.push_back(o->id());
  return ids;
}

// What a parent's list shows, read every way it can be read, against the model.
void expectChildren(const Transform& parent, const std::vector<ObjectId>& model, const std::string& step) {
  ASSERT_EQ(parent.childIds(), model) << step;
  ASSERT_EQ(parent.childCount(), model.size()) << step;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const Transform* c = parent.child(i);
    ASSERT_NE(c, nullptr) << step << " child " << i;
    EXPECT_EQ(c->object().id(), model[i]) << step << " child " << i;
    EXPECT_EQ(c->siblingIndex(), i) << step << " child " << i;
  }
  EXPECT_EQ(parent.child(model.size()), nullptr) << step;
}

TEST_F(HierarchyTest, ChildrenLeavingFromAnywhereKeepTheOrderOfTheRestEveryWayItIsRead) {
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(numbered("seed ", seed));
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    Object& wide = engine.createObject("Wide");
    Object& other = engine.createObject("Other");
    std::vector<ObjectId> model, otherModel;
    int made = 0;
    auto make = [&](Object& parent, std::vector<ObjectId>& list) {
      Object& c = engine.createObject(numbered("C", made++), parent.transform());
      c.add<enginetest::Recorder>().label = c.name();
      list.push_back(c.id());
      return &c;
    };
    for (int i = 0; i < 200; ++i) make(wide, model);
    auto pick = [&](const std::vector<ObjectId>& list) { return list[rng() % list.size()]; };
    auto erase = [](std::vector<ObjectId>& list, ObjectId id) { list.erase(std::find(list.begin(), list.end(), id)); };

    for (int step = 0; step < 60 && model.size() > 4; ++step) {
      const std::string name = numbered("step ", step);
      switch (rng() % 5) {
        case 0: {  // two destroyed by the game, the first taking two siblings with it
          const ObjectId first = pick(model), second = pick(model);
          auto& killer = engine.object(first)->add<SiblingKiller>();
          std::vector<ObjectId> gone{first, second};
          for (int k = 0; k < 2; ++k) {
            const ObjectId v = pick(model);
            killer.victims.push_back(ObjectRef(engine.object(v)));
            gone.push_back(v);
          }
          engine.destroy(*engine.object(first));
          engine.destroy(*engine.object(second));
          engine.frame(enginetest::kFrame);
          std::sort(gone.begin(), gone.end(), [](ObjectId a, ObjectId b) { return a.index < b.index; });
          gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
          for (ObjectId id : gone) {
            EXPECT_EQ(engine.object(id), nullptr) << name;
            erase(model, id);
          }
          break;
        }
        case 1: {  // a handler moves one to another parent during the update
          const ObjectId id = pick(model);
          auto& mover = wide.add<SiblingKiller>();
          mover.mover = ObjectRef(engine.object(id));
          mover.moveTo = ObjectRef(&other);
          engine.frame(enginetest::kFrame);
          engine.frame(enginetest::kFrame);  // started in the first, moves in the second
          erase(model, id);
          otherModel.push_back(id);
          engine.destroy(mover);
          break;
        }
        case 2: {  // one moved to the end of its list by a handler
          const ObjectId id = pick(model);
          auto& mover = other.add<SiblingKiller>();
          mover.mover = ObjectRef(engine.object(id));
          engine.frame(enginetest::kFrame);
          engine.frame(enginetest::kFrame);
          erase(model, id);
          model.push_back(id);
          engine.destroy(mover);
          break;
        }
        case 3: {  // one put back in front
          const ObjectId id = pick(model);
          engine.object(id)->transform().setSiblingIndex(0);
          erase(model, id);
          model.insert(model.begin(), id);
          break;
        }
        case 4:  // new ones at the end, among the gaps
          for (int k = 0; k < 3; ++k) make(wide, model);
          break;
      }
      // The finds see the order the walk sees (the walk reads the lists directly, gaps and all).
      std::vector<enginetest::Recorder*> walked;
      engine.forEachObject([&](Object& o) {
        for (auto* r : o.getAll<enginetest::Recorder>()) walked.push_back(r);
      });
      EXPECT_EQ(engine.findAll<enginetest::Recorder>(true), walked) << name;
      expectChildren(wide.transform(), model, name);
      expectChildren(other.transform(), otherModel, name);
    }
    engine.destroy(wide);
    engine.destroy(other);
    engine.frame(enginetest::kFrame);
  }
}

TEST_F(HierarchyTest, DestroyHandlersRunInTheSameOrderWhateverTheSiblingsLeaveBehind) {
  // C3's handler destroys C5 and C1; they go in the next round of the same step 11, after the
  // objects destroyed by the game itself (C3, C8), in the order the handler named them.
  Object& wide = engine.createObject("Wide");
  std::vector<Object*> c;
  for (int i = 0; i < 10; ++i) {
    c.push_back(&engine.createObject(numbered("C", i), wide.transform()));
    c.back()->add<SiblingKiller>();
  }
  c[3]->get<SiblingKiller>()->victims = {ObjectRef(c[5]), ObjectRef(c[1])};
  engine.frame(enginetest::kFrame);
  engine.destroy(*c[3]);
  engine.destroy(*c[8]);
  engine.frame(enginetest::kFrame);
  EXPECT_EQ(destroyed(), (std::vector<std::string>{"C3", "C8", "C5", "C1"}));
  expectChildren(wide.transform(), idsOf({c[0], c[2], c[4], c[6], c[7], c[9]}), "after");
  // The parent's own destruction releases the rest children first, in sibling order.
  destroyed().clear();
  engine.destroy(wide);
  engine.frame(enginetest::kFrame);
  EXPECT_EQ(destroyed(), (std::vector<std::string>{"C0", "C2", "C4", "C6", "C7", "C9"}));
}

TEST_F(HierarchyTest, RootsLeavingFromAnywhereKeepTheOrderOfTheRest) {
  std::vector<Object*> roots;
  for (int i = 0; i < 8; ++i) roots.push_back(&engine.createObject(numbered("R", i)));
  const SceneHandle scene = roots.front()->scene();
  auto expectRoots = [&](const std::vector<Object*>& want, const std::string& step) {
    EXPECT_EQ(engine.scene(scene)->roots, idsOf(want)) << step;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i]->transform().siblingIndex(), i) << step;
  };
  engine.destroy(*roots[2]);
  engine.frame(enginetest::kFrame);
  expectRoots({roots[0], roots[1], roots[3], roots[4], roots[5], roots[6], roots[7]}, "a root destroyed");
  roots[6]->transform().setParent(&roots[0]->transform());
  expectRoots({roots[0], roots[1], roots[3], roots[4], roots[5], roots[7]}, "a root made a child");
  roots[4]->transform().setSiblingIndex(0);
  expectRoots({roots[4], roots[0], roots[1], roots[3], roots[5], roots[7]}, "a root moved in front");
  roots[6]->transform().setParent(nullptr);
  expectRoots({roots[4], roots[0], roots[1], roots[3], roots[5], roots[7], roots[6]}, "a child made a root");
}

TEST_F(HierarchyTest, FindsOfManyGiveTheWalksResultInItsOrder) {
  // Far more candidates than a find puts in order by itself, spread over nested parents, some
  // inactive, some moved and some destroyed, so that places with gaps decide the order.
  std::mt19937 rng(7);
  std::vector<Object*> parents{&engine.createObject("P0"), &engine.createObject("P1")};
  for (int i = 0; i < 300; ++i) {
    Object& parent = *parents[rng() % parents.size()];
    Object& o = engine.createObject(numbered("O", i), parent.transform());
    if (rng() % 3 == 0) o.setTag("Many");
    if (rng() % 2 == 0) o.add<enginetest::Recorder>();
    if (rng() % 7 == 0) o.setActive(false);
    if (rng() % 5 == 0) parents.push_back(&o);
  }
  for (int i = 0; i < 40; ++i) {
    Object* o = parents[rng() % parents.size()];
    if (rng() % 2 == 0 && o->transform().parent()) o->transform().setSiblingIndex(0);
    else if (o->transform().childCount() > 1) engine.destroy(*engine.object(o->transform().childIds()[1]));
  }
  engine.frame(enginetest::kFrame);
  for (bool includeInactive : {false, true}) {
    SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
    std::vector<Object*> tagged;
    std::vector<enginetest::Recorder*> recorders;
    engine.forEachObject([&](Object& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      if (o.compareTag("Many")) tagged.push_back(&o);
      for (auto* r : o.getAll<enginetest::Recorder>()) recorders.push_back(r);
    }, includeInactive);
    ASSERT_GT(tagged.size(), 16u);
    ASSERT_GT(recorders.size(), 16u);
    std::vector<Object*> found;
    engine.findAllWithTag("Many", found, includeInactive);
    EXPECT_EQ(found, tagged);
    EXPECT_EQ(engine.findAll<enginetest::Recorder>(includeInactive), recorders);
    if (!includeInactive) {
      EXPECT_EQ(engine.findWithTag("Many"), tagged.front());
      EXPECT_EQ(engine.findFirst<enginetest::Recorder>(), recorders.front());
    }
  }
}

TEST_F(HierarchyTest, CreationWaitsInSubtreesTheEngineHasWalkedBefore) {
  // A subtree whose components were all created is skipped by the walk that runs the waiting
  // ones; whatever comes to wait in it later (added to a hidden object, or a hidden subtree moved
  // in) must still be created when it shows.
  Object& root = engine.createObject("Root");
  Object& mid = engine.createObject("Mid", root.transform());
  Object& leaf = engine.createObject("Leaf", mid.transform());
  Object& other = engine.createObject("Other", root.transform());
  leaf.add<enginetest::Recorder>().label = "first";
  other.add<enginetest::Recorder>().label = "other";
  auto walkAgain = [&] {
    root.setActive(false);
    root.setActive(true);
  };
  walkAgain();  // everything below Root is created: the walk may skip it from now on
  enginetest::calls().clear();
  mid.setActive(false);
  other.setActive(false);
  leaf.add<enginetest::Recorder>().label = "added while hidden";
  Object& stray = engine.createObject("Stray");
  stray.setActive(false);
  stray.add<enginetest::Recorder>().label = "moved in";
  stray.transform().setParent(&other.transform());
  stray.setActive(true);  // its own flag: still hidden by Other
  walkAgain();
  EXPECT_TRUE(enginetest::calls().empty());
  mid.setActive(true);
  other.setActive(true);
  EXPECT_EQ(enginetest::calls(), (std::vector<std::string>{"added while hidden:create@0", "moved in:create@0"}));
  enginetest::calls().clear();
  walkAgain();
  EXPECT_TRUE(enginetest::calls().empty());
}

}  // namespace
