/*
 * Checks how a service type hands out its component: a read of Instance finds a placed one or
 * creates a kept object, and later reads return the same one. Shutdown is held per type and
 * outlives the engine; quitting, destroying a component of the type or ending the engine brings it
 * on, and reads then give null until ResetFrameworkForNewRun. Object counts taken before and after
 * a read show whether it created something. The base fixture does that reset around each test, so
 * a shutdown does not carry over to the next.
 */
#include "framework/core/singleton.h"
#include "framework/scenes/scene_manager.h"

#include <gtest/gtest.h>

#include "tests/framework/core/frame_fixture.h"

namespace {

class Alpha : public Plumvane::Singleton<Alpha> {
  PLUMVANE_SERVICE(Alpha)

 public:
  // A mark to recognise a component by: a newly created one has 0, so finding 7 proves that the
  // placed one was returned.
  int value = 0;
};

// A second type, there to show that the shutdown of one type leaves another alone.
class Beta : public Plumvane::Singleton<Beta> {
  PLUMVANE_SERVICE(Beta)
};

// Reads its own Instance while it is being created, as a service whose creation handler
// registers itself somewhere would.
class SelfAware : public Plumvane::Singleton<SelfAware> {
  PLUMVANE_SERVICE(SelfAware)

 public:
  // Runs while the outer Instance() call is still creating the object, so this inner call must
  // find the component under construction instead of starting again or waiting for the outer one.
  void onCreate() override { seenInCreate = Instance(); }
  SelfAware* seenInCreate = nullptr;
};

class SingletonTest : public frame_test::FrameFixture {
 protected:
  // Disabled components are counted too, so a second service cannot hide by being switched off.
  int countAlphaComponents() const { return static_cast<int>(eng->findAll<Alpha>(true).size()); }
  int warnings(const std::string& text) const {
    int n = 0;
    for (const auto& w : logsAt(engine::LogLevel::Warning)) n += w == text ? 1 : 0;
    return n;
  }
};

TEST_F(SingletonTest, FirstReadCreatesOneNamedObjectThatSurvivesLoadsAndLaterReadsReturnIt) {
  // Taken before the first read, because that read is what creates the object.
  const std::size_t objectsBefore = eng->objectCount();
  Alpha* first = Alpha::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(eng->objectCount(), objectsBefore + 1);
  EXPECT_EQ(first->object().name(), "Plumvane.Alpha (Singleton)");
  EXPECT_EQ(first->object().componentIds().size(), 1u);
  // The scene's name stands for surviving loads here; the test itself loads no scene.
  const engine::Scene* home = eng->scene(first->object().scene());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->name, "KeptAcrossLoads");

  EXPECT_EQ(Alpha::Instance(), first);
  EXPECT_EQ(eng->objectCount(), objectsBefore + 1);
  EXPECT_EQ(countAlphaComponents(), 1);
}

TEST_F(SingletonTest, TheSceneManagerObjectCarriesTheFullTypeName) {
  auto* manager = Plumvane::Singleton<Plumvane::SceneManager>::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->object().name(), "Plumvane.SceneManager (Singleton)");
}

TEST_F(SingletonTest, AComponentAlreadyPlacedIsFoundAndNothingIsCreatedOrKept) {
  defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
    engine::Object& holder = e.createObject("Placed", s);
    holder.add<Alpha>().value = 7;
  });
  loadNow("Boot");
  const std::size_t objectsBefore = eng->objectCount();
  Alpha* found = Alpha::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value, 7);
  EXPECT_EQ(found->object().name(), "Placed");
  EXPECT_EQ(eng->objectCount(), objectsBefore);
  // A found service stays in the scene it was placed in; it is not moved to the kept scene as a
  // created one would be.
  EXPECT_EQ(eng->scene(found->object().scene())->name, "Boot");
}

TEST_F(SingletonTest, ADisabledPlacedServiceIsStillTheServiceAndNoSecondOneAppears) {
  defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
    // A lookup limited to enabled components would miss this one and create a second.
    e.createObject("Placed", s).add<Alpha>().setEnabled(false);
  });
  loadNow("Boot");
  Alpha* found = Alpha::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->object().name(), "Placed");
  EXPECT_EQ(countAlphaComponents(), 1);
}

TEST_F(SingletonTest, ACreationHandlerThatReadsInstanceGetsItselfWithoutADeadlockOrASecondObject) {
  SelfAware* made = SelfAware::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInCreate, made);
  EXPECT_EQ(eng->findAll<SelfAware>(true).size(), 1u);
}

TEST_F(SingletonTest, AfterQuitEveryReadWarnsAndReturnsNullAndNothingIsCreated) {
  ASSERT_NE(Alpha::Instance(), nullptr);
  eng->quit();
  // Counted after the quit, so whatever quitting does to the objects is left out and the
  // comparison covers just the two reads.
  const std::size_t objectsBefore = eng->objectCount();
  const std::string warning = "[Singleton] Instance 'Plumvane.Alpha' already destroyed. Returning null.";
  EXPECT_EQ(Alpha::Instance(), nullptr);
  EXPECT_EQ(warnings(warning), 1);
  EXPECT_EQ(Alpha::Instance(), nullptr);
  // The count goes from 1 to 2: the warning is given per read, not once per type.
  EXPECT_EQ(warnings(warning), 2);
  EXPECT_EQ(eng->objectCount(), objectsBefore);
}

TEST_F(SingletonTest, QuittingBeforeTheFirstReadStillShutsTheTypeDownWhenItWasPlaced) {
  defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) { e.createObject("Placed", s).add<Alpha>(); });
  loadNow("Boot");
  // Instance has not been read yet, so the shutdown cannot depend on the type having registered a
  // component first.
  eng->quit();
  EXPECT_EQ(Alpha::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyingAnyComponentOfOneTypeShutsDownThatTypeOnly) {
  Alpha* registered = Alpha::Instance();
  ASSERT_NE(registered, nullptr);
  ASSERT_NE(Beta::Instance(), nullptr);
  // A second Alpha, not the registered one: destroying it still ends the type's service.
  engine::Object& stray = eng->createObject("Stray");
  Alpha& second = stray.add<Alpha>();
  eng->destroy(second);
  // One frame lets the destruction take effect before the service is read again.
  frames(1);
  EXPECT_EQ(Alpha::Instance(), nullptr);
  EXPECT_NE(Beta::Instance(), nullptr);
  // The registered object is still there; it is just no longer handed out.
  EXPECT_EQ(eng->findAll<Alpha>(true).size(), 1u);
}

TEST_F(SingletonTest, TheEndOfAnEngineShutsEveryTypeDownUntilTheNextRunIsDeclared) {
  ASSERT_NE(Alpha::Instance(), nullptr);
  // Ends the engine alone, without the framework reset that TearDown would do, so the shutdown
  // state can be seen on its own.
  eng.reset();
  EXPECT_TRUE(Alpha::IsShuttingDown());
  // Without this the new engine would still find the type shut down and the read below would give
  // null.
  Plumvane::ResetFrameworkForNewRun();
  // A bare engine with no scene builder or trace listener is enough, since a created service needs
  // no scene to be loaded.
  eng = std::make_unique<engine::Engine>();
  Alpha* fresh = Alpha::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->object().name(), "Plumvane.Alpha (Singleton)");
}

TEST_F(SingletonTest, WithNoEngineRunningInstanceIsNull) {
  eng.reset();
  // Clears the shutdown that ending the engine brought on, so the null below comes from there
  // being no engine; the last check confirms that the two cases stay distinct.
  Plumvane::ResetFrameworkForNewRun();
  EXPECT_EQ(Beta::Instance(), nullptr);
  EXPECT_FALSE(Beta::IsShuttingDown());
}

}  // namespace
