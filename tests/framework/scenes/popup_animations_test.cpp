/*
 * Checks how a popup's animation moves its object and when it tells the scene manager that the
 * move is over. definePopup describes a "Gameplay" scene holding the animation under test; a test
 * then boots the manager, requests an open or a close and steps frames by hand. An action stays in
 * progress until the animation reports, so IsBusy() and the action trace show the moment of the
 * report.
 */
#include "framework/scenes/popup_animations.h"

#include <gtest/gtest.h>

#include "tests/framework/scenes/scene_manager_fixture.h"

namespace {

using Plumvane::SceneID;
using Strings = std::vector<std::string>;

class PopupAnimationsTest : public frame_test::SceneManagerFixture {
 protected:
  // "Gameplay" holds a popup whose animation is made by `attach` on the popup's root; the root
  // has a child "Panel" for animations that move something.
  template <class Attach>
  void definePopup(Attach attach, bool kept = false) {
    // Both values are captured by copy because the builder runs later, when the scene is loaded,
    // after definePopup has returned. Whatever `attach` itself holds by reference must still be
    // alive at that load.
    defineScene("Gameplay", [attach, kept](engine::Engine& e, engine::SceneHandle s) {
      engine::Object& root = e.createObject("Popup root", s);
      engine::Object& panel = e.createObject("Panel", root.transform());
      auto& popup = root.add<Plumvane::Popup>();
      popup.aliveAfterClose = kept;
      Plumvane::PopupAnimation& animation = attach(root, panel);
      animation.popup = &popup;
      popup.animation = &animation;
    });
  }
  // Null until the popup is registered and again once it is destroyed. child(0) relies on
  // definePopup creating "Panel" as the root's first child.
  engine::Object* panel() {
    auto* popup = manager().GetLoadedScene(SceneID::Gameplay);
    return popup ? &popup->transform().child(0)->object() : nullptr;
  }
  engine::Object* popupRoot() {
    auto* popup = manager().GetLoadedScene(SceneID::Gameplay);
    return popup ? &popup->object() : nullptr;
  }
  // Counts trace lines rather than reading the current state, so it also catches a component that
  // was switched on and off again between two checks.
  int switchedOn(const std::string& comp) const {
    int n = 0;
    for (const auto& line : traceOf("enabled")) n += (line["comp"] == comp && line["enabled"] == true) ? 1 : 0;
    return n;
  }
};

TEST_F(PopupAnimationsTest, AFlyingEntryAtSteadyTenthsPassesTheFivePositionsAndReportsOnTheSixthFrame) {
  const engine::Vec2 from{100.f, -2000.f};
  const engine::Vec2 to{10.f, 20.f};
  definePopup([&](engine::Object& root, engine::Object& panel) -> Plumvane::PopupAnimation& {
    auto& fly = root.add<Plumvane::PopupFlyingAnimation>();
    fly.target = &panel;
    fly.from = from;
    fly.to = to;
    fly.setEnabled(false);
    return fly;
  });
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  frames(1, 0.1);  // started, loaded and placed: the entry begins
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(popupRoot()->transform().localPosition(), (engine::Vec3{from.x, from.y, 0.f}))
      << "the entry puts the animation's own object at `from`";

  // Share of the way still to go after n of five steps: (1 - n / 5) squared. After the first step
  // 0.8 * 0.8 = 0.64, so x = 10 + 0.64 * 90 = 67.6 and y = 20 - 0.64 * 2020 = -1272.8.
  const float expected[] = {0.64f, 0.36f, 0.16f, 0.04f, 0.f};
  for (float f : expected) {
    frames(1, 0.1);
    engine::Vec3 p = panel()->transform().localPosition();
    EXPECT_NEAR(p.x, to.x + f * (from.x - to.x), 1e-3f) << "f = " << f;
    EXPECT_NEAR(p.y, to.y + f * (from.y - to.y), 1e-2f) << "f = " << f;
    EXPECT_EQ(p.z, 0.f);
    EXPECT_TRUE(manager().IsBusy()) << "no report before the sixth frame (f = " << f << ")";
  }
  // The fifth step reaches `to`, but the report needs one more frame: one to open, five to move
  // and one to report give the "@7" below.
  frames(1, 0.1);
  EXPECT_FALSE(manager().IsBusy());
  EXPECT_EQ(panel()->transform().localPosition(), (engine::Vec3{to.x, to.y, 0.f}));
  EXPECT_EQ(actions().back(), "end OpenPopup Gameplay @7");
  auto* fly = popupRoot()->get<Plumvane::PopupFlyingAnimation>();
  EXPECT_FALSE(fly->enabled());
  EXPECT_FLOAT_EQ(fly->time, 0.5f);

  // The exit runs the same curve backwards and ends exactly at `from`.
  manager().ClosePopup();
  frames(2, 0.1);  // already started, the component moves in the frame that enables it
  // Two steps out the share is 0.4 * 0.4 = 0.16, so y = 20 - 0.16 * 2020 = -303.2.
  EXPECT_NEAR(panel()->transform().localPosition().y, to.y + 0.16f * (from.y - to.y), 1e-2f);
  frames(5, 0.1);
  EXPECT_FALSE(manager().IsBusy());
  EXPECT_EQ(manager().GetLoadedScene(SceneID::Gameplay), nullptr) << "closed and destroyed";
}

// With nothing to move, the report comes without waiting for a frame, so each action ends in the
// frame that starts it: the open in 1, the close in 2.
TEST_F(PopupAnimationsTest, AFlyingAnimationWithoutATargetReportsAtOnceBothWaysAndNeverEnablesItself) {
  definePopup([](engine::Object& root, engine::Object&) -> Plumvane::PopupAnimation& {
    auto& fly = root.add<Plumvane::PopupFlyingAnimation>();
    fly.setEnabled(false);
    return fly;
  });
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  frames(1);
  manager().ClosePopup();
  frames(1);
  EXPECT_EQ(actions(), (Strings{"start OpenPopup Gameplay @1", "end OpenPopup Gameplay @1", "start ClosePopup - @2",
                                "end ClosePopup - @2"}));
  EXPECT_EQ(switchedOn("PopupFlyingAnimation"), 0);
}

// Twenty frames of 0.1 s make 2 s, four times the length of an entry, so a component that ran its
// clock unasked would have left `from` by then.
TEST_F(PopupAnimationsTest, AFlyingAnimationEnabledBeforeAnyAnimationHoldsItsTargetAtFromAndNeverFinishes) {
  defineScene("Loose", [](engine::Engine& e, engine::SceneHandle s) {
    engine::Object& root = e.createObject("Loose", s);
    engine::Object& panel = e.createObject("Panel", root.transform());
    auto& fly = root.add<Plumvane::PopupFlyingAnimation>();
    fly.target = &panel;
    fly.from = {3.f, 4.f};
    fly.to = {30.f, 40.f};
  });
  loadNow("Loose");
  frames(20, 0.1);
  engine::Object* root = eng->findByName("Loose");
  auto* fly = root->get<Plumvane::PopupFlyingAnimation>();
  EXPECT_EQ(root->transform().child(0)->localPosition(), (engine::Vec3{3.f, 4.f, 0.f}));
  EXPECT_TRUE(fly->enabled());
}

TEST_F(PopupAnimationsTest, APoppingEntryEndsAtScaleExactlyOneAndItsExitAtExactlyZero) {
  definePopup([](engine::Object& root, engine::Object&) -> Plumvane::PopupAnimation& {
    return root.add<Plumvane::PopupPoppingAnimation>();
  }, /*kept=*/true);
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  frames(1);
  EXPECT_EQ(popupRoot()->transform().localScale(), (engine::Vec3{0.f, 0.f, 0.f}));
  bool overshot = false;
  // The frame limit ends the loop if the report never comes, so the test fails on a check below
  // instead of hanging.
  while (manager().IsBusy() && eng->time().frameCount < 100) {
    frames(1);
    overshot |= popupRoot()->transform().localScale().x > 1.f;
  }
  EXPECT_TRUE(overshot) << "out-back easing passes 1 before it settles";
  EXPECT_EQ(popupRoot()->transform().localScale(), engine::Vec3::one());
  // The popup opens in the first frame, at 1/60 s, so the entry should end near 0.317 s. A tween
  // can finish only on a frame, hence the tolerance of about one frame either way.
  EXPECT_NEAR(eng->time().time, 1.0 / 60.0 + 0.3, 1.0 / 60.0 + 1e-6) << "the entry lasts the authored 0.3 s";

  manager().ClosePopup();
  frames(1);
  bool swelled = false;
  while (manager().IsBusy() && eng->time().frameCount < 200) {
    frames(1);
    swelled |= popupRoot()->transform().localScale().x > 1.f;
  }
  EXPECT_TRUE(swelled) << "in-back easing swells past 1 first";
  EXPECT_FALSE(manager().IsBusy());
  EXPECT_FALSE(popupRoot()->activeSelf()) << "kept, so parked where its scale can be read";
  EXPECT_EQ(popupRoot()->transform().localScale(), (engine::Vec3{0.f, 0.f, 0.f}));
}

TEST_F(PopupAnimationsTest, AReportThatArrivesAfterQuitFindsNoManagerAndIsDroppedWithAWarning) {
  definePopup([](engine::Object& root, engine::Object&) -> Plumvane::PopupAnimation& {
    return root.add<Plumvane::PopupPoppingAnimation>();
  });
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  frames(2);
  // Quitting two frames into the 0.3 s entry leaves the tween unfinished; the 0.5 s that follow
  // carry it past its end, and that must not log an error.
  eng->quit();
  advance(0.5);  // the tween completes and reports to a manager that is no longer handed out
  EXPECT_EQ(Plumvane::SceneManager::Instance(), nullptr);
  bool warned = false;
  for (const auto& w : logsAt(engine::LogLevel::Warning))
    warned |= w == "[Singleton] Instance 'Plumvane.SceneManager' already destroyed. Returning null.";
  EXPECT_TRUE(warned);
  EXPECT_TRUE(logsAt(engine::LogLevel::Error).empty());
}

TEST_F(PopupAnimationsTest, ABarePopupAnimationOpensAndClosesWithoutMotion) {
  definePopup([](engine::Object& root, engine::Object&) -> Plumvane::PopupAnimation& {
    return root.add<Plumvane::PopupAnimation>();
  });
  boot();
  manager().OpenPopup(SceneID::Gameplay);
  frames(1);
  EXPECT_EQ(popupRoot()->transform().localScale(), engine::Vec3::one());
  EXPECT_EQ(popupRoot()->transform().localPosition(), (engine::Vec3{0.f, 0.f, 0.f}));
  manager().ClosePopup();
  frames(1);
  EXPECT_EQ(actions(), (Strings{"start OpenPopup Gameplay @1", "end OpenPopup Gameplay @1", "start ClosePopup - @2",
                                "end ClosePopup - @2"}));
}

}  // namespace
