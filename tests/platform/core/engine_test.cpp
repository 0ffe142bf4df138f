/*
 * Drives a real Engine through small worlds built inside each test and checks what its components
 * and callers observe. Recorder components write each handler call into the list behind calls() as
 * "label:handler@frame", so comparing the whole list checks the order, the frame number and the
 * absence of extra calls at once. Frames advance when a test calls engine.frame(), and changes
 * made between two frames carry the number of the last one run. Other tests compare lookups with a
 * plain walk of the objects, or capture trace lines and logged errors as exact text.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;
using enginetest::calls;
using enginetest::kFrame;
using enginetest::Recorder;

namespace {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call list is shared by the tests, so entries left by an earlier one would break the
    // exact comparisons.
    calls().clear();
    enginetest::registerTestComponents();
    log::setStderrEnabled(false);
  }
  Engine engine;
};

// Adds a Recorder from inside its own onUpdate, in frame 1 alone, so that a test can see when a
// component born in the middle of a frame joins in. The label is set after add() returns, which is
// too late for onCreate.
struct Spawner : Component {
  ENGINE_COMPONENT(Spawner)
 public:
  void onUpdate() override {
    if (engine().time().frameCount == 1) {
      auto& r = object().add<Recorder>();
      r.label = "late-born";
    }
  }
};

// Fails in each update with a fixed text, which the test expects to find at the end of the logged
// error.
struct Thrower : Component {
  ENGINE_COMPONENT(Thrower)
 public:
  void onUpdate() override { throw std::out_of_range("state out of range"); }
};

// Fails in every handler but the per-frame ones, each with the handler's name as the message.
struct EveryHandlerThrower : Component {
  ENGINE_COMPONENT(EveryHandlerThrower)
 public:
  void onCreate() override { throw std::runtime_error("create"); }
  void onStart() override { throw std::runtime_error("start"); }
  // Unlike the one-time handlers, this one fails again in each frame, so a run of two frames logs
  // it twice.
  void onLateUpdate() override { throw std::runtime_error("late"); }
  void onPause(bool) override { throw std::runtime_error("pause"); }
  void onQuit() override { throw std::runtime_error("quit"); }
  void onDestroy() override { throw std::runtime_error("destroy"); }
};

// The label is assigned after add(), so on an active object the create entry carries the default
// "r" and later entries carry the given label. On an inactive object creation is still pending,
// and even that entry gets the new label.
Recorder& addRecorder(Object& o, std::string label) {
  auto& r = o.add<Recorder>();
  r.label = std::move(label);
  return r;
}

TEST_F(EngineTest, HandlersRunInFrameOrderAndStartWaitsForTheNextFrame) {
  Object& a = engine.createObject("A");
  addRecorder(a, "a");  // created on an active object: onCreate runs now, with label "r"
  EXPECT_EQ(calls(), (std::vector<std::string>{"r:create@0"}));
  calls().clear();
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a:start@1", "a:update@1", "a:late@1", "a:update@2", "a:late@2"}));
}

TEST_F(EngineTest, ComponentCreatedDuringUpdateStartsAndUpdatesNextFrame) {
  Object& a = engine.createObject("A");
  a.add<Spawner>();
  engine.frame(kFrame);
  // The new Recorder is created at once but gets neither start, update nor late in frame 1,
  // although it was added before that frame's late updates.
  EXPECT_EQ(calls(), (std::vector<std::string>{"r:create@1"}));
  calls().clear();
  engine.frame(kFrame);
  EXPECT_EQ(calls(), (std::vector<std::string>{"late-born:start@2", "late-born:update@2", "late-born:late@2"}));
}

TEST_F(EngineTest, InactiveObjectDefersCreationUntilFirstActivation) {
  Object& parent = engine.createObject("P");
  parent.setActive(false);
  Object& child = engine.createObject("C", parent.transform());
  addRecorder(child, "c");
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  engine.frame(kFrame);
  EXPECT_TRUE(calls().empty());
  parent.setActive(true);
  // Activating the parent creates the child's component on the spot, without waiting for a frame;
  // the stamp is 1 because one frame has already run.
  EXPECT_EQ(calls(), (std::vector<std::string>{"c:create@1"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesTestAsNone) {
  Object& a = engine.createObject("A");
  Object& child = engine.createObject("Kid", a.transform());
  Recorder& r = addRecorder(child, "kid");
  ObjectRef ref(&a);
  Ref<Recorder> rr(&r);
  engine.frame(kFrame);
  engine.destroy(a);
  EXPECT_TRUE(ref);  // still there until step 11
  EXPECT_TRUE(a.isMarkedForDestruction());
  calls().clear();
  engine.frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rr);
  // An object marked for destruction still gets its update and late update in the frame that
  // removes it. Marking the parent is enough to take the child with it.
  EXPECT_EQ(calls(), (std::vector<std::string>{"kid:update@2", "kid:late@2", "kid:destroy@2"}));
  // The freed slot is reused, but the old handle stays none.
  Object& b = engine.createObject("B");
  // The new object must land in the old slot, or the next check would prove nothing: with equal
  // indexes, the handle has to tell the two objects apart by something other than the index.
  ASSERT_EQ(b.id().index, ref.id().index);
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, FindsByTagAndTypeOnlyAmongActiveObjects) {
  Object& a = engine.createObject("A");
  a.setTag("Enemy");
  Object& b = engine.createObject("B");
  b.setTag("Enemy");
  addRecorder(b, "b");
  EXPECT_EQ(engine.findWithTag("Enemy"), &a);
  a.setActive(false);
  EXPECT_EQ(engine.findWithTag("Enemy"), &b);
  EXPECT_EQ(engine.findAllWithTag("Enemy").size(), 1u);
  EXPECT_EQ(engine.findFirst<Recorder>()->label, "b");
  b.get<Recorder>()->setEnabled(false);
  // Object B is still active here; disabling the component alone hides it from the search.
  EXPECT_EQ(engine.findFirst<Recorder>(), nullptr);
  EXPECT_EQ(engine.findWithTag("Nothing"), nullptr);
}

// The finds answer from indexes and caches; whatever the structure went through, they must give
// what a depth-first walk of the loaded scenes gives, in its order (which is not creation order).
TEST_F(EngineTest, IndexedFindsAndCachedFlagsAgreeWithTheDepthFirstWalk) {
  auto walkTagged = [&](std::string_view tag) {
    std::vector<Object*> out;
    engine.forEachObject([&](Object& o) { if (o.compareTag(tag) && o.activeInHierarchy()) out.push_back(&o); }, false);
    return out;
  };
  // Does not look at whether a Recorder is enabled, which is sound here because this test leaves
  // them all enabled.
  auto walkRecorders = [&](bool includeInactive) {
    std::vector<Recorder*> out;
    engine.forEachObject([&](Object& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (auto* r : o.getAll<Recorder>()) out.push_back(r);
    }, includeInactive);
    return out;
  };
  // Recomputes the flag from the object and its ancestors: one inactive link makes the whole chain
  // below it inactive.
  auto activeByWalk = [&](const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
      if (!t->object().activeSelf()) return false;
    return true;
  };
  Object& late = engine.createObject("Late");
  Object& a = engine.createObject("A");
  Object& b = engine.createObject("B");
  Object& b1 = engine.createObject("B1", b.transform());
  Object& b2 = engine.createObject("B2", b.transform());
  for (Object* o : {&late, &a, &b1, &b2}) {
    o->setTag("Cam");
    o->add<Recorder>();
  }
  b.add<Recorder>();
  std::vector<Object*> all = {&late, &a, &b, &b1, &b2};
  // Compares each lookup and each kept flag with the walks above. It dereferences every pointer in
  // "all", so that list must hold live objects only.
  auto check = [&](const std::string& step) {
    EXPECT_EQ(engine.findAllWithTag("Cam"), walkTagged("Cam")) << step;
    EXPECT_EQ(engine.findWithTag("Cam"), walkTagged("Cam").empty() ? nullptr : walkTagged("Cam").front()) << step;
    EXPECT_EQ(engine.findAll<Recorder>(), walkRecorders(false)) << step;
    EXPECT_EQ(engine.findAll<Recorder>(true), walkRecorders(true)) << step;
    for (Object* o : all) EXPECT_EQ(o->activeInHierarchy(), activeByWalk(*o)) << step << " " << o->name();
  };
  check("made");
  // Late was made first but now comes last in the walk: A, B, B1, B2, Late. An answer in creation
  // order would fail from here on.
  late.transform().setParent(&b2.transform());
  all = {&late, &a, &b, &b1, &b2};
  check("a child moved under a grandchild");
  // Late moves along with its parent, so the order under B becomes B2, Late, B1.
  b2.transform().setSiblingIndex(0);
  check("siblings reordered");
  b.setActive(false);
  check("a parent deactivated");
  b.setActive(true);
  a.setTag("Untagged");
  b.setTag("Cam");
  check("retagged");
  engine.destroy(b1);
  engine.frame(kFrame);
  // B1 is gone after the frame, so its pointer has to leave the list before the next check reads
  // it.
  all = {&late, &a, &b, &b2};
  check("a child destroyed");
  b.transform().setSiblingIndex(0);
  check("roots reordered");
}

TEST_F(EngineTest, GetInChildrenSkipsInactiveDescendants) {
  Object& root = engine.createObject("Root");
  Object& off = engine.createObject("Off", root.transform());
  off.setActive(false);
  addRecorder(off, "off");
  Object& on = engine.createObject("On", root.transform());
  addRecorder(on, "on");
  EXPECT_EQ(root.getInChildren<Recorder>()->label, "on");
  // Off comes before On among the children, so once inactive objects count, the first match is its
  // Recorder, even though that component has not been created yet.
  EXPECT_EQ(root.getInChildren<Recorder>(true)->label, "off");
}

TEST_F(EngineTest, InstantiateCopiesFieldsAndRemapsReferencesIntoTheCopy) {
  Object& root = engine.createObject("Tpl");
  Object& kid = engine.createObject("Kid", root.transform());
  kid.transform().setLocalPosition({0, 1, 0});
  Object& outside = engine.createObject("Outside");
  Recorder& r = addRecorder(root, "root");
  Recorder& k = addRecorder(kid, "kid");
  r.number = 7;
  r.list = {1, 2, 3};
  r.target = ObjectRef(&kid);
  r.peer = Ref<Recorder>(&k);
  // One reference points outside the copied tree, to show that remapping applies just to targets
  // that are themselves copied.
  k.target = ObjectRef(&outside);

  Object& copy = engine.instantiate(root, Vec3{5, 0, 0}, Quat::identity());
  Recorder* rc = copy.get<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->label, "root");
  EXPECT_EQ(rc->number, 7);
  EXPECT_EQ(rc->list, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(copy.transform().childCount(), 1u);
  Object& kidCopy = copy.transform().child(0)->object();
  EXPECT_EQ(rc->target.get(), &kidCopy);               // inside: remapped
  EXPECT_EQ(rc->peer.get(), kidCopy.get<Recorder>());  // inside: remapped
  EXPECT_EQ(kidCopy.get<Recorder>()->target.get(), &outside);  // outside: kept
  // The copy's root is placed at (5, 0, 0) and the child keeps its local (0, 1, 0), which gives
  // (5, 1, 0) in the world.
  EXPECT_TRUE(nearlyEqual(kidCopy.transform().position(), {5, 1, 0}));
}

// A copy placed inside its own original copies the original as it was: the copy itself is not
// part of what is copied (it used to be, without end).
TEST_F(EngineTest, InstantiateUnderItsOwnDescendantCopiesTheOriginalOnce) {
  Object& root = engine.createObject("Root");
  Object& kid = engine.createObject("Kid", root.transform());
  addRecorder(kid, "kid");
  Object& copy = engine.instantiate(root, &kid.transform());
  EXPECT_EQ(copy.transform().parent(), &kid.transform());
  ASSERT_EQ(copy.transform().childCount(), 1u);
  Object& kidCopy = copy.transform().child(0)->object();
  EXPECT_EQ(kidCopy.name(), "Kid");
  EXPECT_EQ(kidCopy.transform().childCount(), 0u);
  ASSERT_NE(kidCopy.get<Recorder>(), nullptr);
  EXPECT_EQ(kidCopy.get<Recorder>()->label, "kid");
  EXPECT_EQ(kid.transform().childCount(), 1u);
  // Root, Kid, the copy and the copy's own Kid make four; a copy that took itself in would give
  // more.
  EXPECT_EQ(engine.objectCount(), 4u);
}

TEST_F(EngineTest, TraceLinesCarryFrameTimeAndKind) {
  std::vector<std::string> lines;
  engine.trace().setListener([&](const std::string& l) { lines.push_back(l); });
  Object& a = engine.createObject("A");
  Object& b = engine.createObject("B", a.transform());
  engine.frame(kFrame);
  b.setActive(false);
  auto& r = b.add<Recorder>();
  r.setEnabled(false);
  log::info("hello");
  engine.destroy(a);
  engine.frame(kFrame);
  // Making objects and adding a component leave no line; the four come from the two switches, the
  // log call and the destruction.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"({"f":1,"t":0.016667,"ev":"active","obj":"A/B","active":false})");
  EXPECT_EQ(lines[1], R"({"f":1,"t":0.016667,"ev":"enabled","obj":"A/B","comp":"Recorder","enabled":false})");
  EXPECT_EQ(lines[2], R"({"f":1,"t":0.016667,"ev":"log","level":"info","text":"hello"})");
  // The destruction is stamped with frame 2, when it is carried out, not with frame 1, when it was
  // asked for. Child B goes too but gets no line of its own.
  EXPECT_EQ(lines[3], R"({"f":2,"t":0.033333,"ev":"destroy","obj":"A"})");
}

TEST_F(EngineTest, HandlerErrorIsLoggedAndTheFrameGoesOn) {
  std::vector<std::string> errors;
  auto previous = log::setCapture([&](LogLevel l, const std::string& t) {
    if (l == LogLevel::Error) errors.push_back(t);
  });
  engine.createObject("T").add<Thrower>();
  addRecorder(engine.createObject("R"), "after");
  engine.frame(kFrame);
  // The capture writes into a local vector, so the previous one must be back in place before this
  // test returns.
  log::setCapture(previous);
  EXPECT_EQ(errors, (std::vector<std::string>{"onUpdate of Thrower on 'T' failed: state out of range"}));
  EXPECT_NE(std::find(calls().begin(), calls().end(), "after:update@1"), calls().end());
}

TEST_F(EngineTest, EachFailingHandlerIsLoggedWithItsNameTheTypeAndTheObjectsPath) {
  std::vector<std::string> errors;
  auto previous = log::setCapture([&](LogLevel l, const std::string& t) {
    if (l == LogLevel::Error) errors.push_back(t);
  });
  Object& parent = engine.createObject("Level");
  Object& child = engine.createObject("Track", parent.transform());
  child.add<EveryHandlerThrower>();
  engine.frame(kFrame);
  // Pausing and quitting report to components immediately, outside a frame, and the next frame
  // still runs: the second onLateUpdate error comes after the one from onQuit.
  engine.setPaused(true);
  engine.quit();
  engine.destroy(parent);
  engine.frame(kFrame);
  log::setCapture(previous);
  const std::string on = " of EveryHandlerThrower on 'Level/Track' failed: ";
  EXPECT_EQ(errors, (std::vector<std::string>{"onCreate" + on + "create", "onStart" + on + "start",
                                              "onLateUpdate" + on + "late", "onPause" + on + "pause",
                                              "onQuit" + on + "quit", "onLateUpdate" + on + "late",
                                              "onDestroy" + on + "destroy"}));
}

TEST_F(EngineTest, PauseAndQuitReachEveryComponentOnce) {
  addRecorder(engine.createObject("A"), "a");
  calls().clear();
  InputEvent pause;
  pause.kind = InputEvent::Kind::Pause;
  pause.down = true;
  engine.input().inject(pause);
  engine.frame(kFrame);
  engine.quit();
  engine.quit();
  // The injected pause is handled before the component has even started, and the frame then goes
  // on as usual. The second quit() adds no entry.
  EXPECT_EQ(calls(), (std::vector<std::string>{"a:pause@1", "a:start@1", "a:update@1", "a:late@1", "a:quit@1"}));
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(EngineTest, KeptObjectsSurviveSingleSceneLoads) {
  // The builder receives the file from the catalogue, not the scene's name, so the object it makes
  // for "Level" is called "From level.json".
  engine.setSceneBuilder([](Engine& e, const std::string& file, SceneHandle h, std::string*) {
    e.createObject("From " + file, h);
    return true;
  });
  engine.catalogue().add("Level", "level.json");
  Object& keeper = engine.createObject("Keeper");
  engine.keepAcrossLoads(keeper);
  engine.createObject("Doomed");
  engine.loadSceneAsync("Level", LoadMode::Single);
  // A single frame is enough to finish the load: the old scene's objects are gone and the new ones
  // can be found.
  engine.frame(kFrame);
  EXPECT_NE(engine.findByName("Keeper"), nullptr);
  EXPECT_EQ(engine.findByName("Doomed"), nullptr);
  EXPECT_NE(engine.findByName("From level.json"), nullptr);
}

}  // namespace
