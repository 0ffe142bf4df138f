// Level 1 played from replays (tests/e2e/data/replays, written by make_routes.py): the worked
// examples of the rules, as the trace shows them in a whole run.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/characters/enemy.h"
#include "game/level/outcome.h"
#include "game/player/player.h"
#include "platform/input/replay_source.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Character::Enemy;
using Game::Scripts::Character::Player;
using nlohmann::json;

struct Replay : e2e::LevelWorld {
  explicit Replay(const std::string& name) : playerPath(path("Player")) {
    std::string error;
    auto source = std::make_unique<engine::ReplaySource>();
    const std::string path = std::string(PLUMVANE_SOURCE_DIR) + "/tests/e2e/data/replays/" + name + ".jsonl";
    EXPECT_TRUE(engine::ReplaySource::load(path, source.get(), &error)) << error;
    w.engine().input().setSource(std::move(source));
    // The enemies by their number, as the level file has them.
    for (engine::Object* o : w.engine().findAllWithTag("Enemy"))
      enemies[o->get<Enemy>()->GetHp()].push_back(o->path());
  }
  // Runs until the outcome is decided and 2 s more, or the limit.
  Game::LevelOutcome runToOutcome(int limit = 60 * 40) {
    bool decided = runUntil([&] { return Game::currentOutcome(w.engine()).decided; }, limit);
    EXPECT_TRUE(decided) << "no outcome within " << limit << " frames";
    frames(120);
    return Game::currentOutcome(w.engine());
  }
  std::vector<int> numbersOf(const std::string& obj) const {
    std::vector<int> out;
    for (const json& l : w.trace("hp"))
      if (l["obj"] == obj) out.push_back(l["hp"]);
    return out;
  }
  std::vector<json> of(const std::string& kind, const std::string& obj) const {
    std::vector<json> out;
    for (const json& l : w.trace(kind))
      if (l.value("obj", "") == obj) out.push_back(l);
    return out;
  }
  const std::string& enemy(int number, std::size_t index = 0) { return enemies.at(number).at(index); }

  const std::string playerPath;
  std::map<int, std::vector<std::string>> enemies;
};

bool contains(const std::vector<int>& seq, const std::vector<int>& part) {
  return std::search(seq.begin(), seq.end(), part.begin(), part.end()) != seq.end();
}

TEST(Replay, TheGoodRouteTakesTwoGlovesFromNineAndBeatsTheBossInEightHits) {
  Replay r("good_route");
  const Game::LevelOutcome out = r.runToOutcome();
  EXPECT_EQ(out.kind, Game::LevelOutcome::Won);
  const std::vector<int> hp = r.numbersOf(r.playerPath);
  EXPECT_EQ(hp, (std::vector<int>{2, 3, 5, 6, 9, 10, 11, 21, 22, 37, 67, 68, 69, 70, 120}));
  EXPECT_EQ(out.playerHp, 120);
  // The boss at 100 against a stronger player: 75, 57, 43, 33, 25, 19, 15, 12 and the
  // finishing blow to -3.
  // (The screen stays held, so the fight goes on hitting the dead boss by the same rules.)
  std::vector<int> boss = r.numbersOf(r.path("Track/Arena/Boss"));
  ASSERT_GE(boss.size(), 9u);
  boss.resize(9);
  EXPECT_EQ(boss, (std::vector<int>{75, 57, 43, 33, 25, 19, 15, 12, -3}));
  // Held throughout: the first hit comes in the frame of the goal (its second "Jump" is
  // replaced by "Attack Boss"), the next ones 31 frames apart.
  std::vector<std::uint64_t> hits;
  for (const json& l : r.w.trace("hp"))
    if (l["obj"] == r.path("Track/Arena/Boss") && (hits.empty() || hits.back() != l["f"])) hits.push_back(l["f"]);
  ASSERT_GE(hits.size(), 8u);
  hits.resize(8);
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], 31u);
  std::uint64_t goal = 0;
  for (const json& l : r.w.trace("log"))
    if (l["text"] == "Detect goal") goal = l["f"];
  EXPECT_EQ(hits[0], goal);
  // The boss dies in its next step: "Die", and its label is gone.
  const auto bossTriggers = r.w.triggersOf(r.path("Track/Arena/Boss"));
  ASSERT_FALSE(bossTriggers.empty());
  EXPECT_EQ(bossTriggers.back().second, "Die");
  const auto levels = r.w.trace("level");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[2]["state"], "Complete");
  EXPECT_TRUE(r.w.errors().empty());
}

TEST(Replay, TwoGlovesFromNineGrowTheGloveByPointZeroOneTwoFiveThenPointZeroOneThreeSevenFive) {
  Replay r("good_route");
  engine::Transform& glove = *Player::Instance()->glove.transform();  // the player's own glove model
  ASSERT_TRUE(r.runUntil([&] { return Player::Instance()->GetHp() == 9; }, 60 * 20));
  const float at9 = glove.localScale().x;
  ASSERT_TRUE(r.runUntil([&] { return Player::Instance()->GetHp() == 10; }, 60 * 5));
  EXPECT_NEAR(glove.localScale().x - at9, 0.0125f, 1e-5f);
  ASSERT_TRUE(r.runUntil([&] { return Player::Instance()->GetHp() == 11; }, 60 * 5));
  EXPECT_NEAR(glove.localScale().x - at9, 0.0125f + 0.01375f, 1e-5f);
}

TEST(Replay, TenAgainstNineWinsAndTheGoalJumpsTwiceAFifthOfASecondApart) {
  Replay r("ten_vs_nine");
  const Game::LevelOutcome out = r.runToOutcome();
  const std::vector<int> hp = r.numbersOf(r.playerPath);
  EXPECT_TRUE(contains(hp, {9, 10, 19})) << "one glove to 10, then enemy 9";
  const std::string& nine = r.enemy(9);
  EXPECT_EQ(r.numbersOf(nine), (std::vector<int>{-10}));
  // The label read +9 and got its "LvUp" in the frame of the fight.
  std::uint64_t fight = 0;
  for (const json& l : r.w.trace("hp"))
    if (l["obj"] == nine) fight = l["f"];
  bool lvUp = false;
  for (const auto& [f, name] : r.w.triggersOf(r.path("Canvas/Level Up"))) lvUp = lvUp || (f == fight && name == "LvUp");
  EXPECT_TRUE(lvUp);
  const auto enemyStates = r.of("state", nine);
  ASSERT_EQ(enemyStates.size(), 2u);
  EXPECT_EQ(enemyStates[1]["state"], "DieState");
  EXPECT_EQ(enemyStates[1]["f"], fight) << "the beaten enemy dies in its next step, which follows the contact in the same frame";

  // The finger was lifted before the goal: "Jump" at the goal, and again 0.2 s later.
  std::vector<json> jumps;
  for (const json& l : r.of("trigger", r.playerPath))
    if (l["name"] == "Jump") jumps.push_back(l);
  ASSERT_EQ(jumps.size(), 2u);
  EXPECT_EQ(jumps[1]["f"].get<int>() - jumps[0]["f"].get<int>(), 12);
  EXPECT_NEAR(jumps[1]["t"].get<double>() - jumps[0]["t"].get<double>(), 0.2, 1e-6);
  EXPECT_EQ(r.w.countLogged("Da nhay"), 1);
  EXPECT_EQ(out.kind, Game::LevelOutcome::Won) << "pressing again after the goal beats the boss";
  EXPECT_EQ(out.playerHp, 118);
}

TEST(Replay, TenAgainstTenLoses) {
  Replay r("ten_vs_ten");
  const Game::LevelOutcome out = r.runToOutcome(60 * 20);
  EXPECT_EQ(out.kind, Game::LevelOutcome::Lost);
  EXPECT_EQ(out.playerHp, 0);
  const std::vector<int> hp = r.numbersOf(r.playerPath);
  ASSERT_GE(hp.size(), 2u);
  EXPECT_EQ(hp[hp.size() - 2], 10);
  EXPECT_EQ(hp.back(), 0);
  const std::string& ten = r.enemy(10);
  EXPECT_TRUE(r.numbersOf(ten).empty()) << "the stronger enemy is untouched";
  const auto attack = r.w.triggersOf(ten);
  ASSERT_EQ(attack.size(), 1u);
  EXPECT_EQ(attack[0].second, "Attack");
  const auto states = r.of("state", r.playerPath);
  EXPECT_EQ(states.back()["state"], "DieState");
  // The player's rule shows its lose screen at the loss; the flow hides it again in the same
  // frame, so the hit is seen until the flow's own lose screen comes.
  const auto lose = r.of("enabled", r.path("Canvas/Lose UI"));
  ASSERT_EQ(lose.size(), 3u) << "hidden at creation, shown at the loss, kept back by the flow";
  EXPECT_EQ(lose[1]["enabled"], true);
  EXPECT_EQ(lose[2]["enabled"], false);
  EXPECT_EQ(lose[2]["f"], lose[1]["f"]);
}

TEST(Replay, TheSawEndsTheRunAtZero) {
  Replay r("saw");
  const Game::LevelOutcome out = r.runToOutcome(60 * 20);
  EXPECT_EQ(out.kind, Game::LevelOutcome::Lost);
  EXPECT_EQ(r.w.countLogged("bi tru 2 mau"), 1) << "the saw's own damage";
  const std::vector<int> hp = r.numbersOf(r.playerPath);
  EXPECT_TRUE(contains(hp, {9, 7, 0})) << "damage 2, then the rule's 0";
  EXPECT_EQ(out.playerHp, 0);
  EXPECT_EQ(r.of("state", r.playerPath).back()["state"], "DieState");
  const auto lose = r.of("enabled", r.path("Canvas/Lose UI"));
  ASSERT_GE(lose.size(), 3u);
  EXPECT_EQ(lose[lose.size() - 2]["enabled"], true) << "the saw rule shows the player's lose screen";
  EXPECT_EQ(lose.back()["enabled"], false) << "and the flow keeps it back for its own";
}

TEST(Replay, ATapWithoutSteeringStillRunsAtFrameSixHundredHavingBeatenTheFirstEnemy) {
  Replay r("tap_only");
  ASSERT_TRUE(r.runUntil([&] { return r.w.engine().time().frameCount >= 600; }, 700));
  Player* player = Player::Instance();
  EXPECT_GT(player->GetHp(), 0);
  const auto states = r.of("state", r.playerPath);
  ASSERT_FALSE(states.empty());
  EXPECT_NE(states.back()["state"], "DieState");
  EXPECT_NEAR(player->transform().localPosition().x, 0.f, 1e-6f) << "never steered";
  // The middle lane: a glove (2), the first enemy, 1, beaten (3), then gloves.
  const std::vector<int> hp = r.numbersOf(r.playerPath);
  EXPECT_TRUE(contains(hp, {2, 3, 4})) << "glove, the first enemy, glove";
  EXPECT_EQ(r.w.countLogged("Find enemy"), 1);
}

TEST(Replay, DragsOfHundredFiftyAndFourHundredPixels) {
  Replay r("drags");
  r.frames(70);
  std::vector<std::pair<int, float>> steer;
  for (const json& l : r.of("steer", r.playerPath)) steer.emplace_back(l["f"].get<int>(), l["x"].get<float>());
  // 150 right: 1.5; 400 right: 3, the anchor carried to 300 left of the finger; back by 50: 2.5.
  EXPECT_EQ(steer, (std::vector<std::pair<int, float>>{{40, 1.5f}, {50, 3.f}, {60, 2.5f}}));
  EXPECT_FLOAT_EQ(Player::Instance()->DragAnchor().x, 640.f);
  // At 2.5 the player takes the right-hand glove at z 15.
  ASSERT_TRUE(r.runUntil([&] { return Player::Instance()->GetHp() == 2; }, 60 * 3));
}

}  // namespace
