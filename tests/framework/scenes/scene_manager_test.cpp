/*
 * Drives the scene manager through its public requests and checks what becomes of the scene
 * objects. A request is only queued; a later frame starts it, and it stays the current action
 * until the work and any awaited animation report are done, after which the next one may start in
 * a following frame. Scenes other than "Gameplay" cannot be opened by id, so tests load them
 * before boot() and let the manager adopt them. Results are read from the probes' journal, from
 * the action trace with its frame numbers, and from the parent of each object: scenes, popups or
 * pool.
 */
#include "framework/scenes/scene_manager.h"

#include <gtest/gtest.h>

#include "tests/framework/scenes/scene_manager_fixture.h"

namespace {

using frame_test::journal;
using frame_test::ProbeOptions;
using frame_test::ProbePopup;
using frame_test::ProbeScene;
using Plumvane::SceneID;
using Plumvane::SceneOpenType;
using Strings = std::vector<std::string>;

class SceneManagerTest : public frame_test::SceneManagerFixture {};

// ---------------------------------------------------------------- the queue

TEST_F(SceneManagerTest, TwoRequestsOfOneFrameStartInTwoLaterFramesEvenWhenTheFirstEndsAtOnce) {
  boot();
  manager().CloseScene();   // nothing visible: ends within its start
  manager().ClosePopup();   // nothing open: the same
  EXPECT_FALSE(manager().IsBusy());
  EXPECT_EQ(manager().QueuedActionCount(), 2u);
  EXPECT_TRUE(traceOf("action").empty()) << "a request never takes effect inside its call";
  // Two requests need two frames although both end at once, because at most one action starts per
  // frame. The third frame shows that nothing further is traced.
  frames(3);
  EXPECT_EQ(actions(), (Strings{"start CloseScene END @1", "end CloseScene END @1", "start ClosePopup - @2",
                                "end ClosePopup - @2"}));
}

// holdIn keeps the probe from reporting its entry by itself, so the open stays current until the
// test calls ReportIn. The queue count leaves out the current action: only the waiting close is
// counted.
TEST_F(SceneManagerTest, AnActionWaitingForItsReportHoldsBackEveryLaterRequest) {
  defineGameplay({.holdIn = true});
  boot();
  manager().OpenScene(SceneID::Gameplay, 5);
  manager().CloseScene();
  frames(10);
  ProbeScene* opened = registered("Gameplay");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(5)", "Gameplay.In"}));
  EXPECT_TRUE(manager().IsBusy());
  EXPECT_EQ(manager().QueuedActionCount(), 1u);

  opened->ReportIn();  // between frames, as a tween's completion would be
  EXPECT_FALSE(manager().IsBusy());
  // The report ends the open at once, outside any frame, but the queued close still waits for the
  // next frame: reported after frame 10, it runs in frame 11.
  const int reportFrame = static_cast<int>(eng->time().frameCount);
  frames(1);
  EXPECT_EQ(actions().back(), "end CloseScene END @" + std::to_string(reportFrame + 1));
  // A close without an id is traced as END and takes the topmost visible scene, here the one just
  // opened.
  EXPECT_EQ(journal().back(), "Gameplay.Out");
}

TEST_F(SceneManagerTest, OpenSceneLoadsPlacesUnderScenesInitialisesAnimatesAndUnloadsTheEngineScene) {
  defineGameplay();
  boot();
  manager().OpenScene(SceneID::Gameplay);
  frames(1);  // started: the load is requested and completes in step 11
  ProbeScene* opened = registered("Gameplay");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->object().name(), "Gameplay");
  EXPECT_EQ(opened->ID(), SceneID::Gameplay);
  EXPECT_TRUE(isUnder(opened, manager().SceneNode()));
  EXPECT_EQ(manager().VisibleScenes(), (std::vector<Plumvane::Scene*>{opened}));
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(none)", "Gameplay.In"}));
  EXPECT_FALSE(manager().IsBusy());
  EXPECT_NE(eng->sceneByName("Gameplay"), nullptr);
  // Taking the object and unloading its engine scene are separate steps, so the unload shows only
  // one frame later. The object survives it because it already hangs under the manager.
  frames(1);
  EXPECT_EQ(eng->sceneByName("Gameplay"), nullptr) << "the engine scene is unloaded once its object is taken";
  EXPECT_TRUE(opened->object().activeInHierarchy()) << "the scene object lives on in the boot scene";
}

// ---------------------------------------------------------------- popups

TEST_F(SceneManagerTest, TheFirstPopupShowsTheShieldAndTheLastClosedOneHidesIt) {
  defineGameplay({.popup = true});
  boot();
  manager().OpenPopup(SceneID::Gameplay, 3);
  frames(1);
  auto* popup = registered<ProbePopup>("Gameplay");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(isUnder(popup, manager().PopupNode()));
  EXPECT_TRUE(shieldObject().activeSelf());
  // Half a second is enough for the fade to reach its final alpha of 0.8; checking earlier would
  // catch it part of the way.
  advance(0.5);
  EXPECT_FLOAT_EQ(manager().popupShield->image->color().a, 0.8f);

  manager().ClosePopup();
  frames(1);
  EXPECT_EQ(registered<ProbePopup>("Gameplay"), nullptr) << "a popup that is not kept is destroyed";
  EXPECT_TRUE(manager().VisiblePopups().empty());
  EXPECT_TRUE(shieldObject().activeSelf()) << "the shield fades out before it is deactivated";
  advance(0.5);
  EXPECT_FALSE(shieldObject().activeSelf());
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(3)", "Gameplay.In", "Gameplay.Out"}));
}

// Opening on top first plays the exit of the popup beneath and deactivates it, then initialises
// and animates the new one. Closing runs the other way round, within a single ClosePopup action.
TEST_F(SceneManagerTest, APopupOpenedAboveAnotherStacksItAndClosingItBringsTheOneBeneathBack) {
  defineProbe("Below", {.popup = true});
  defineGameplay({.popup = true});
  loadNow("Below");
  boot();  // adopts "Below" as the open popup
  ProbePopup* below = visiblePopup(0);
  ASSERT_NE(below, nullptr);

  manager().OpenPopup(SceneID::Gameplay);
  frames(1);
  auto* above = registered<ProbePopup>("Gameplay");
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(manager().VisiblePopups(), (std::vector<Plumvane::Popup*>{below, above}));
  EXPECT_FALSE(below->object().activeSelf()) << "a stacked popup is deactivated but kept in the list";
  EXPECT_TRUE(isUnder(above, manager().PopupNode()));

  manager().ClosePopup();
  frames(2);
  EXPECT_EQ(manager().VisiblePopups(), (std::vector<Plumvane::Popup*>{below}));
  EXPECT_TRUE(below->object().activeSelf());
  EXPECT_FALSE(manager().popupShield->tween.isActive()) << "the shield is not hidden while a popup remains";
  EXPECT_EQ(journal(), (Strings{"Below.Out", "Gameplay.Init(none)", "Gameplay.In", "Gameplay.Out", "Below.In"}))
      << "the stacked popup is animated in again but not initialised again";
  EXPECT_EQ(actions(), (Strings{"start OpenPopup Gameplay @1", "end OpenPopup Gameplay @1", "start ClosePopup - @2",
                                "end ClosePopup - @2"}));
}

// The held entry does not block adoption, which plays no entry; it first matters when "Below"
// returns. The open takes frame 1 and the close starts in frame 2, then waits there and keeps
// CloseScene in the queue.
TEST_F(SceneManagerTest, ClosingThePopupOnTopWaitsForTheEntryOfTheOneBeneath) {
  defineProbe("Below", {.popup = true, .holdIn = true});
  defineGameplay({.popup = true});
  loadNow("Below");
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  manager().ClosePopup();
  manager().CloseScene();
  frames(5);
  EXPECT_TRUE(manager().IsBusy());
  EXPECT_EQ(manager().CurrentAction()->Type, Plumvane::SceneManager::ActionType::ClosePopup);
  // The closed popup has already left the list, so index 0 is "Below", whose entry is the report
  // the action waits for.
  visiblePopup(0)->ReportIn();
  frames(1);
  EXPECT_EQ(actions().back(), "end CloseScene END @" + std::to_string(eng->time().frameCount));
}

TEST_F(SceneManagerTest, OpeningAPopupThatIsAlreadyShownEndsWithoutShieldOrLoad) {
  defineGameplay({.popup = true});
  loadNow("Gameplay");
  boot();
  frames(1);  // the adopted popup's engine scene is unloaded
  // The load made before boot counts as well, so the check compares with this number instead of
  // expecting zero.
  const int loadsBefore = sceneOps("load", "Gameplay");
  manager().OpenPopup(SceneID::Gameplay);
  frames(1);
  EXPECT_EQ(sceneOps("load", "Gameplay"), loadsBefore);
  EXPECT_FALSE(shieldObject().activeSelf());
  EXPECT_EQ(actions(), (Strings{"start OpenPopup Gameplay @2", "end OpenPopup Gameplay @2"}));
  EXPECT_TRUE(journal().empty());
}

TEST_F(SceneManagerTest, ClosePopupsPlaysOnlyTheTopExitThenConsumesTheRestAndHidesTheShield) {
  defineProbe("P1", {.popup = true, .aliveAfterClose = true});
  defineProbe("P2", {.popup = true});
  defineProbe("P3", {.popup = true, .holdOut = true});
  loadNow("P1");
  loadNow("P2");
  loadNow("P3");
  // Load order is stacking order, so P3 is on top at index 2 and P1 lies at the bottom. Only P3
  // holds its exit; only P1 is kept after closing.
  boot();
  ASSERT_EQ(manager().VisiblePopups().size(), 3u);
  ProbePopup* p1 = visiblePopup(0);
  ProbePopup* p3 = visiblePopup(2);
  // Adopting popups does not show the shield, so the test raises it by hand and waits for the fade
  // to finish; otherwise there would be nothing to see hidden at the end.
  manager().popupShield->Show(0.8f);
  advance(0.5);

  manager().ClosePopups();
  frames(1);
  EXPECT_EQ(journal(), (Strings{"P3.Out"}));
  EXPECT_EQ(manager().VisiblePopups().size(), 2u) << "the two beneath wait for the top one's exit";
  EXPECT_TRUE(shieldObject().activeSelf());

  // This one call finishes the whole action: P2 and P1 are closed inside it and the manager is
  // free before another frame runs.
  p3->ReportOut();
  EXPECT_EQ(journal(), (Strings{"P3.Out"})) << "the popups beneath close without animation";
  EXPECT_TRUE(manager().VisiblePopups().empty());
  EXPECT_FALSE(manager().IsBusy());
  // Gives the engine a frame to carry out the destruction before the registry is asked about P2
  // and P3.
  frames(1);
  EXPECT_FALSE(manager().IsRegistered("P2"));
  EXPECT_FALSE(manager().IsRegistered("P3"));
  EXPECT_TRUE(manager().IsRegistered("P1")) << "a kept popup is parked, not destroyed";
  EXPECT_TRUE(isUnder(p1, manager().Pool()));
  EXPECT_FALSE(p1->object().activeSelf());
  advance(0.5);
  EXPECT_FALSE(shieldObject().activeSelf());
}

// ---------------------------------------------------------------- scenes

TEST_F(SceneManagerTest, OpeningSingleParksTheKeptVisibleSceneDestroysTheOtherAndLeavesOnlyTheNewOne) {
  defineProbe("Kept", {.aliveAfterClose = true});
  defineProbe("Dropped");
  defineGameplay();
  loadNow("Kept");
  loadNow("Dropped");
  boot();
  ASSERT_EQ(manager().VisibleScenes().size(), 2u);
  ProbeScene* kept = visibleScene(0);
  // A Ref turns false when its object is destroyed, whereas a plain pointer would dangle and could
  // not be tested. "Kept" survives, so a plain pointer is enough for it.
  engine::Ref<ProbeScene> dropped(visibleScene(1));

  manager().OpenScene(SceneID::Gameplay, {}, SceneOpenType::Single);
  frames(2);
  ProbeScene* opened = registered("Gameplay");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(manager().VisibleScenes(), (std::vector<Plumvane::Scene*>{opened}));
  EXPECT_TRUE(isUnder(kept, manager().Pool()));
  EXPECT_FALSE(kept->object().activeSelf());
  EXPECT_TRUE(manager().IsRegistered("Kept"));
  EXPECT_FALSE(dropped) << "the scene that is not kept is destroyed";
  EXPECT_FALSE(manager().IsRegistered("Dropped"));
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(none)", "Gameplay.In"})) << "closing for Single plays no exit";
}

TEST_F(SceneManagerTest, OpeningAParkedSceneReusesTheSameObjectWithoutLoading) {
  defineGameplay({.aliveAfterClose = true});
  boot();
  manager().OpenScene(SceneID::Gameplay, 1);
  // The open runs in frame 1 and the close in frame 2. As the scene is kept, closing moves it to
  // the pool and deactivates it instead of destroying it.
  manager().CloseScene(SceneID::Gameplay);
  frames(3);
  ProbeScene* parked = registered("Gameplay");
  ASSERT_NE(parked, nullptr);
  EXPECT_TRUE(isUnder(parked, manager().Pool()));
  EXPECT_FALSE(parked->object().activeSelf());

  manager().OpenScene(SceneID::Gameplay, 2);
  frames(1);
  EXPECT_EQ(registered("Gameplay"), parked);
  EXPECT_TRUE(parked->object().activeSelf());
  EXPECT_TRUE(isUnder(parked, manager().SceneNode()));
  EXPECT_EQ(sceneOps("load", "Gameplay"), 1);
  // Coming back from the pool counts as a new opening: Init runs again with the new value 2,
  // although the object is the same. A popup uncovered by a close gets only its entry.
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(1)", "Gameplay.In", "Gameplay.Out", "Gameplay.Init(2)", "Gameplay.In"}));
}

TEST_F(SceneManagerTest, PreloadThenOpenLoadsTheEngineSceneOnce) {
  defineGameplay();
  boot();
  // Both requests are queued together, but the preload fills frame 1 alone, so the state between
  // them can be checked: the object is registered, has its id and lies inactive in the pool.
  manager().PreloadScene(SceneID::Gameplay);
  manager().OpenScene(SceneID::Gameplay, 4);
  frames(1);
  ProbeScene* preloaded = registered("Gameplay");
  ASSERT_NE(preloaded, nullptr);
  EXPECT_TRUE(isUnder(preloaded, manager().Pool()));
  EXPECT_FALSE(preloaded->object().activeSelf());
  EXPECT_TRUE(journal().empty()) << "a preload neither initialises nor animates";
  EXPECT_EQ(preloaded->ID(), SceneID::Gameplay);

  frames(2);
  EXPECT_EQ(registered("Gameplay"), preloaded);
  EXPECT_TRUE(isUnder(preloaded, manager().SceneNode()));
  EXPECT_EQ(sceneOps("load", "Gameplay"), 1);
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(4)", "Gameplay.In"}));
}

// Closing a scene looks only at scenes. The popup is registered under that id but is left open,
// and both requests still end so that the queue moves on.
TEST_F(SceneManagerTest, CloseSceneNamingAPopupOrAnUnregisteredSceneEndsAtOnceWithoutEffect) {
  defineGameplay({.popup = true});
  loadNow("Gameplay");
  boot();
  manager().CloseScene(SceneID::Gameplay);  // registered, but a popup
  manager().CloseScene(SceneID::END);       // no visible scene
  frames(2);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(registered<ProbePopup>("Gameplay")->object().activeSelf());
  EXPECT_EQ(actions(), (Strings{"start CloseScene Gameplay @1", "end CloseScene Gameplay @1", "start CloseScene END @2",
                                "end CloseScene END @2"}));
}

// Being kept decides how a reload works: the same object gets a new Init with value 8, with no
// exit, entry or load. The reload ends within frame 1, yet the close still waits for frame 2.
TEST_F(SceneManagerTest, ReloadOfAKeptSceneOnlyInitialisesItAndTheNextActionStartsInTheFollowingFrame) {
  defineGameplay({.aliveAfterClose = true});
  loadNow("Gameplay");
  boot();
  ProbeScene* kept = registered("Gameplay");
  manager().ReloadScene(SceneID::Gameplay, 8);
  manager().CloseScene(SceneID::END);
  frames(1);
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(8)"}));
  EXPECT_EQ(registered("Gameplay"), kept);
  EXPECT_EQ(actions(), (Strings{"start ReloadScene Gameplay @1", "end ReloadScene Gameplay @1"}));
  frames(1);
  EXPECT_EQ(actions().at(2), "start CloseScene END @2");
  EXPECT_EQ(sceneOps("load", "Gameplay"), 1) << "only the first load, before the manager existed";
}

TEST_F(SceneManagerTest, ReloadOfASceneThatIsNotKeptReplacesItAtItsOldPlace) {
  defineGameplay();
  defineProbe("Top");
  loadNow("Gameplay");
  loadNow("Top");
  boot();
  ASSERT_EQ(visibleScene(0), registered("Gameplay"));
  // Held as a Ref because the reload destroys this object; the new one is then told apart by
  // asking the registry again.
  engine::Ref<ProbeScene> old(registered("Gameplay"));
  ProbeScene* top = visibleScene(1);

  manager().ReloadScene(SceneID::Gameplay, 9);
  frames(1);
  EXPECT_FALSE(old) << "the old object is destroyed";
  ProbeScene* fresh = registered("Gameplay");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(manager().VisibleScenes(), (std::vector<Plumvane::Scene*>{fresh, top}))
      << "the new object takes the old one's index (0), beneath Top";
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(9)", "Gameplay.In"}));
  // One load before boot and one for the reload. The old object goes without playing an exit, so
  // the journal holds only the new object's Init and entry.
  EXPECT_EQ(sceneOps("load", "Gameplay"), 2);
}

TEST_F(SceneManagerTest, ReloadOfASceneThatIsNotRegisteredEndsWithoutEffect) {
  boot();
  manager().ReloadScene(SceneID::Gameplay, 1);
  frames(2);
  EXPECT_EQ(actions(), (Strings{"start ReloadScene Gameplay @1", "end ReloadScene Gameplay @1"}));
  EXPECT_EQ(sceneOps("load", "Gameplay"), 0);
}

// Unlike closing a single scene, this plays no exits and waits for no report, so the action ends
// in its first frame. A is kept and goes to the pool; B is destroyed.
TEST_F(SceneManagerTest, CloseScenesConsumesEveryVisibleSceneWithoutAnimationInOneFrame) {
  defineProbe("A", {.aliveAfterClose = true});
  defineProbe("B");
  loadNow("A");
  loadNow("B");
  boot();
  ProbeScene* a = visibleScene(0);
  manager().CloseScenes();
  frames(2);
  EXPECT_TRUE(manager().VisibleScenes().empty());
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(isUnder(a, manager().Pool()));
  EXPECT_FALSE(manager().IsRegistered("B"));
  EXPECT_EQ(actions(), (Strings{"start CloseScenes - @1", "end CloseScenes - @1"}));
}

TEST_F(SceneManagerTest, ReloadScenesConsumesBothAndQueuesTheirOpensBottomFirst) {
  defineGameplay({.aliveAfterClose = true});
  defineProbe("Other");
  loadNow("Gameplay");
  loadNow("Other");
  boot();
  manager().ReloadScenes();
  frames(1);
  EXPECT_TRUE(manager().VisibleScenes().empty()) << "both are consumed in the same frame";
  // The reload itself only closes the scenes and queues one OpenScene for each, in bottom-to-top
  // order so that the old stacking is rebuilt. "Other" has no id in the catalogue, so its request
  // carries END.
  EXPECT_EQ(manager().QueuedActionCount(), 2u);
  frames(3);
  auto a = actions();
  ASSERT_GE(a.size(), 4u);
  EXPECT_EQ(a[0], "start ReloadScenes - @1");
  EXPECT_EQ(a[1], "end ReloadScenes - @1");
  EXPECT_EQ(a[2], "start OpenScene Gameplay @2");
  EXPECT_EQ(a[3], "end OpenScene Gameplay @2") << "the parked Gameplay comes back at once";
  EXPECT_EQ(a[4], "start OpenScene END @3") << "the adopted scene outside the catalogue is asked for next";
  EXPECT_EQ(visibleScene(0), registered("Gameplay"));
}

// ---------------------------------------------------------------- adoption

TEST_F(SceneManagerTest, AtCreationAnAlreadyLoadedGameplaySceneIsAdoptedWithoutInitOrEntry) {
  defineGameplay();
  loadNow("Gameplay");
  boot();
  ProbeScene* adopted = registered("Gameplay");
  ASSERT_NE(adopted, nullptr);
  EXPECT_EQ(adopted->ID(), SceneID::Gameplay);
  EXPECT_EQ(adopted->object().name(), "Gameplay");
  EXPECT_EQ(manager().VisibleScenes(), (std::vector<Plumvane::Scene*>{adopted}));
  EXPECT_TRUE(isUnder(adopted, manager().SceneNode()));
  EXPECT_TRUE(journal().empty());
  // Authored as the first child, the shield now sits between "scenes" and "popups".
  engine::Transform& root = manager().transform();
  std::vector<std::string> children;
  for (std::size_t i = 0; i < root.childCount(); ++i) children.push_back(root.child(i)->object().name());
  EXPECT_EQ(children, (Strings{"pool", "scenes", "PopupShield", "popups"}));

  frames(1);
  EXPECT_EQ(eng->sceneByName("Gameplay"), nullptr);
  EXPECT_TRUE(adopted->object().activeInHierarchy());
  EXPECT_NE(eng->sceneByName("Boot"), nullptr) << "the boot scene is never unloaded";

  // The scene is already visible, so the request ends in the frame that starts it, and the load
  // count stays at the one made before boot.
  manager().OpenScene(SceneID::Gameplay);
  frames(1);
  EXPECT_EQ(actions(), (Strings{"start OpenScene Gameplay @2", "end OpenScene Gameplay @2"}));
  EXPECT_EQ(sceneOps("load", "Gameplay"), 1);
}

// ---------------------------------------------------------------- back key

TEST_F(SceneManagerTest, TheBackKeyGoesToTheTopPopupOnlyOrWithNoPopupToTheTopScene) {
  defineProbe("Bottom");
  defineProbe("Upper");
  defineProbe("Dialog", {.popup = true});
  loadNow("Bottom");
  loadNow("Upper");
  loadNow("Dialog");
  boot();
  pressBack();
  EXPECT_EQ(journal(), (Strings{"Dialog.Back"}));
  manager().ClosePopup();
  frames(2);
  // Drops the "Dialog.Out" written by the close, so that the next check sees only what the back
  // key caused.
  journal().clear();
  pressBack();
  EXPECT_EQ(journal(), (Strings{"Upper.Back"}));
  manager().CloseScenes();
  frames(2);
  pressBack();
  std::vector<std::string> targets;
  // A press with nothing to receive it is still traced, with a null target. Null cannot be read as
  // a string, so it is replaced by the word "null" first.
  for (const auto& line : traceOf("back")) targets.push_back(line["target"].is_null() ? "null" : line["target"].get<std::string>());
  EXPECT_EQ(targets, (Strings{"Dialog", "Upper", "null"}));
}

// Closing removes "Upper" from the visible list when its exit starts, not when it ends. While that
// held exit keeps the manager busy, "Bottom" is already the top scene and gets the key.
TEST_F(SceneManagerTest, TheBackKeyIsRoutedWhileAnActionIsInProgress) {
  defineProbe("Bottom");
  defineProbe("Upper", {.holdOut = true});
  loadNow("Bottom");
  loadNow("Upper");
  boot();
  manager().CloseScene();
  frames(1);
  ASSERT_TRUE(manager().IsBusy());
  pressBack();
  EXPECT_EQ(journal(), (Strings{"Upper.Out", "Bottom.Back"})) << "the closing scene has left the visible list already";
}

// ---------------------------------------------------------------- failures

TEST_F(SceneManagerTest, AnEngineSceneWithoutASceneObjectEndsItsActionWithAnErrorAndStaysLoaded) {
  defineScene("Gameplay", [](engine::Engine& e, engine::SceneHandle s) { e.createObject("Just scenery", s); });
  boot();
  manager().OpenScene(SceneID::Gameplay);
  manager().CloseScene();
  frames(3);
  EXPECT_EQ(actions(), (Strings{"start OpenScene Gameplay @1", "end OpenScene Gameplay @1", "start CloseScene END @2",
                                "end CloseScene END @2"}));
  ASSERT_EQ(logsAt(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(logsAt(engine::LogLevel::Error)[0].find("'Gameplay' holds no scene object"), std::string::npos);
  // With no scene object to take over, the engine scene is not unloaded, and the action still ends
  // so that the close behind it can run in frame 2.
  EXPECT_NE(eng->sceneByName("Gameplay"), nullptr);
  EXPECT_FALSE(manager().IsRegistered("Gameplay"));
}

TEST_F(SceneManagerTest, AnEngineSceneThatCannotLoadEndsItsActionInsteadOfStallingTheQueue) {
  boot();  // "Gameplay" is not in this catalogue
  manager().OpenScene(SceneID::Gameplay);
  manager().ClosePopup();
  frames(4);
  // The failure is noticed one frame after the start, so the open ends in frame 2 and the popup
  // close begins in frame 3. Without that end the close would wait for good.
  EXPECT_EQ(actions(), (Strings{"start OpenScene Gameplay @1", "end OpenScene Gameplay @2", "start ClosePopup - @3",
                                "end ClosePopup - @3"}));
  bool named = false;
  for (const auto& e : logsAt(engine::LogLevel::Error)) named |= e.find("'Gameplay' could not be loaded") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(SceneManagerTest, AnExitReportWithNoActionInProgressIsIgnoredWithAWarning) {
  defineProbe("Bottom");
  loadNow("Bottom");
  boot();
  ProbeScene* bottom = visibleScene(0);
  bottom->ReportOut();
  bottom->ReportIn();
  frames(1);
  EXPECT_EQ(manager().VisibleScenes().size(), 1u);
  EXPECT_TRUE(bottom->object().activeSelf());
  // Two stray reports, one warning: only the exit report is warned about, and the entry report
  // passes silently. Neither changes the scene.
  EXPECT_EQ(logsAt(engine::LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(traceOf("action").empty());
}

TEST_F(SceneManagerTest, ASceneLoadedOutsideAnyActionIsParkedRatherThanLostWithItsEngineScene) {
  defineGameplay();
  boot();
  (void)eng->loadSceneAsync("Gameplay");
  // The load was asked of the engine directly, so no action claims the result. Within two frames
  // the manager takes the object into its pool and unloads the engine scene, which would otherwise
  // take the object with it.
  frames(2);
  ProbeScene* parked = registered("Gameplay");
  ASSERT_NE(parked, nullptr);
  EXPECT_TRUE(isUnder(parked, manager().Pool()));
  EXPECT_EQ(eng->sceneByName("Gameplay"), nullptr);
  manager().OpenScene(SceneID::Gameplay);
  frames(1);
  EXPECT_EQ(registered("Gameplay"), parked);
  // Parking did not initialise the scene, so its first Init and entry come with this open, which
  // needs no second load.
  EXPECT_EQ(journal(), (Strings{"Gameplay.Init(none)", "Gameplay.In"}));
}

TEST_F(SceneManagerTest, ASceneObjectDestroyedBehindTheManagersBackIsLoadedAnewOnTheNextOpen) {
  defineGameplay();
  boot();
  manager().OpenScene(SceneID::Gameplay);
  frames(1);
  eng->destroy(registered("Gameplay")->object());
  // Lets the destruction take effect before the next request; the open must then treat the id as
  // not loaded instead of reusing the dead object.
  frames(1);
  manager().OpenScene(SceneID::Gameplay);
  frames(2);
  EXPECT_EQ(sceneOps("load", "Gameplay"), 2);
  EXPECT_NE(registered("Gameplay"), nullptr);
}

}  // namespace
