// The small parts of the game flow: texts from formats, clip-event names, and the pickups
// noticed once each.
#include <gtest/gtest.h>

#include "game/flow/clip_event_feedback.h"
#include "game/flow/feedback.h"
#include "game/flow/level_pickups.h"
#include "game/flow/screens.h"
#include "game/objects/coin.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Flow;

TEST(FlowTexts, TheNumberTakesEveryPlaceMarkedForIt) {
  EXPECT_EQ(FormatNumber("LEVEL {n}", 12), "LEVEL 12");
  EXPECT_EQ(FormatNumber("+{n}", -3), "+-3");
  EXPECT_EQ(FormatNumber("{n} of {n}", 2), "2 of 2");
  EXPECT_EQ(FormatNumber("no mark", 5), "no mark");
  EXPECT_EQ(FormatNumber("{n", 5), "{n");
  EXPECT_EQ(FormatNumber("", 5), "");
}

TEST(FlowTexts, EachMarkTakesItsOwnTextWhereverItStands) {
  const auto skin = [](const std::string& format) {
    return FormatMarks(format, {{"{skin}", "Ninja"}, {"{n}", "40"}, {"{price}", "150"}});
  };
  EXPECT_EQ(skin("{skin}: {n} / {price}"), "Ninja: 40 / 150");
  EXPECT_EQ(skin("{price}{n}{skin}{n}"), "15040Ninja40");
  EXPECT_EQ(skin("no marks"), "no marks");
  EXPECT_EQ(skin("{skin"), "{skin");
  // A replacement is never read again as a mark.
  EXPECT_EQ(FormatMarks("{a}{b}", {{"{a}", "{b}"}, {"{b}", "x"}}), "{b}x");
}

TEST(WinStars, AWinEarnsOneStarAndTheShareOfTheCoinsPickedUpTheOthers) {
  struct Case {
    int collected, inLevel, stars;
  };
  const Case cases[] = {
      {0, 7, 1}, {2, 7, 1}, {3, 7, 2},  {4, 7, 2},   {5, 7, 3},  {7, 7, 3},
      {0, 0, 3},                         // a level without coins has none to miss
      {9, 7, 3}, {-1, 7, 1},             // counts outside the level's are held to it
      {34, 100, 2}, {33, 100, 1}, {67, 100, 3}, {66, 100, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinScreen::StarsFor(c.collected, c.inLevel, 0.34f, 0.67f), c.stars) << c.collected << " of " << c.inLevel;
}

TEST(ClipEvents, OnlyNamesThatAskForASoundOrAStrengthAreActedOn) {
  struct Case {
    const char* name;
    bool acted;
  };
  for (Case c : {Case{"sfx:hit", true}, Case{"vibrate:light", true}, Case{"vibrate:heavy", true},
                 Case{"sfx:", false}, Case{"vibrate:strong", false}, Case{"vibrate:", false}, Case{"hit", false},
                 Case{"SFX:hit", false}, Case{"footstep", false}}) {
    EXPECT_EQ(ClipEventFeedback::Perform(c.name), c.acted) << c.name;
  }
  Haptic h = Haptic::Flash;
  EXPECT_TRUE(ParseHaptic("medium", &h));
  EXPECT_EQ(h, Haptic::Medium);
  EXPECT_FALSE(ParseHaptic("Medium", &h));
  EXPECT_EQ(h, Haptic::Medium);
}

// A root with the watcher and, below it, two coins and two gloves; outside the root, a coin and
// a glove that belong to no level.
constexpr const char* kPickups = R"({"objects": [
  {"name": "Level", "children": [
    {"name": "Flow", "components": [{"type": "LevelPickups"}]},
    {"name": "Coin A", "components": [{"type": "Coin"}]},
    {"name": "Coin B", "components": [{"type": "Coin"}]},
    {"name": "Glove A", "tag": "Glove"},
    {"name": "Glove B", "tag": "Glove"}
  ]},
  {"name": "Elsewhere", "children": [
    {"name": "Coin C", "components": [{"type": "Coin"}]},
    {"name": "Glove C", "tag": "Glove"}
  ]}
]})";

TEST(LevelPickups, EachCoinAndGloveOfItsLevelCountsOnceWhenItGoes) {
  gametest::GameWorld w;
  w.loadText(kPickups);
  w.frame();
  auto* pickups = w.find("Flow")->get<LevelPickups>();
  ASSERT_NE(pickups, nullptr);
  EXPECT_EQ(pickups->CoinsInLevel(), 2);

  // With no coin label on screen a hit coin is taken away at once; a glove is destroyed when taken.
  w.find("Coin A")->get<Game::Scripts::Coin>()->onCollisionEnter(engine::Collision{});
  w.engine().destroy(*w.find("Glove B"));
  w.engine().destroy(*w.find("Coin C"));
  w.engine().destroy(*w.find("Glove C"));
  w.frame();
  w.frames(3);
  EXPECT_EQ(pickups->CoinsCollected(), 1);
  EXPECT_EQ(pickups->GlovesTaken(), 1);
  w.engine().destroy(*w.find("Coin B"));
  w.engine().destroy(*w.find("Glove A"));
  w.frames(2);
  EXPECT_EQ(pickups->CoinsCollected(), 2);
  EXPECT_EQ(pickups->GlovesTaken(), 2);
}

// A coin whose flight to the label begins stays on the track for a while: it counts in the frame
// of the hit (the physics contact), once, although nothing destroys it yet.
TEST(LevelPickups, ACoinHitThroughPhysicsCountsInTheFrameItsFlightBegins) {
  gametest::GameWorld w;
  w.loadText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Coin Label", "components": [{"type": "CoinLabel"}]}]},
    {"name": "Level", "children": [
      {"name": "Flow", "components": [{"type": "LevelPickups"}]},
      {"name": "Coin", "position": [0, 0, 20], "components": [{"type": "SphereCollider"}, {"type": "Coin"}]},
      {"name": "Far Coin", "position": [0, 0, 80], "components": [{"type": "SphereCollider"}, {"type": "Coin"}]}]},
    {"name": "Body", "position": [30, 0, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}
  ]})");
  w.frame();
  w.find("Coin Label")->transform().setPosition({100, 1700, 0});
  auto* pickups = w.find("Flow")->get<LevelPickups>();
  ASSERT_NE(pickups, nullptr);
  w.frames(3);
  EXPECT_EQ(pickups->CoinsCollected(), 0);

  w.find("Body")->transform().setPosition(w.find("Coin")->transform().position());
  w.frame();
  ASSERT_NE(w.find("Coin"), nullptr) << "the coin is on its flight, not gone";
  EXPECT_GT(w.find("Coin")->get<Game::Scripts::Coin>()->StartDistance(), 0.f);
  EXPECT_EQ(pickups->CoinsCollected(), 1);
  w.frames(5);
  EXPECT_EQ(pickups->CoinsCollected(), 1) << "counted once, however long it flies";
  EXPECT_TRUE(w.runUntil([&] { return w.find("Coin") == nullptr; }, 600));
  EXPECT_EQ(pickups->CoinsCollected(), 1) << "its arrival is not a second coin";
}

}  // namespace
