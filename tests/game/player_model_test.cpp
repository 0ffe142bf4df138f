// The player models behind the difficulty figure: the contact rules as the game has them, and
// skill that tells a quick player from a slow one.
#include "game/bot/player_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Level = Game::Scripts::Level;
using Game::Bot::measureDifficulty;
using Game::Bot::simulateLevel;
using Game::Bot::standardModels;

Level::LevelData level(const std::string& items, int boss, float length = 60.f) {
  Level::LevelData data;
  std::string error;
  const std::string text = "{\"trackLength\": " + std::to_string(length) + ", \"bossNumber\": " + std::to_string(boss) +
                           ", \"playerNumber\": 1, \"items\": [" + items + "]}";
  EXPECT_TRUE(Level::parseLevel(text, "fixture", &data, &error)) << error;
  return data;
}

TEST(PlayerModel, TheContactRulesDecideTheRun) {
  struct Case {
    const char* what;
    std::string items;
    int boss;
    bool won;
    std::string cause;
    long long number;
  };
  const std::string wall = R"({"kind": "saw", "z": 30, "x": -2.4}, {"kind": "saw", "z": 30, "x": -1.2},
                              {"kind": "saw", "z": 30, "x": 0}, {"kind": "saw", "z": 30, "x": 1.2}, {"kind": "saw", "z": 30, "x": 2.4})";
  for (const Case& c : {
           Case{"two gloves beat a boss of 2", R"({"kind": "glove", "z": 20, "x": 0}, {"kind": "glove", "z": 30, "x": 0})", 2, true, "won", 3},
           Case{"an equal boss is not beaten", R"({"kind": "glove", "z": 20, "x": 0})", 2, false, "boss", 2},
           Case{"a weaker enemy adds its number", R"({"kind": "glove", "z": 20, "x": 0}, {"kind": "enemy", "z": 30, "x": 0, "number": 1})", 2, true, "won", 3},
           Case{"a wall of saws ends every run", wall, 1, false, "saw", 1},
       }) {
    for (const Game::Bot::PlayerModel& m : {standardModels().front(), standardModels().back()}) {
      const Game::Bot::ModelRun run = simulateLevel(level(c.items, c.boss), m);
      EXPECT_EQ(run.won, c.won) << c.what;
      EXPECT_EQ(std::string(run.cause), c.cause) << c.what;
      EXPECT_EQ(run.number, c.number) << c.what;
    }
  }
}

TEST(PlayerModel, AnEnemyAsStrongAsThePlayerIsAvoidedByEveryoneWhenThereIsRoom) {
  // Plates of small numbers are read exactly: nobody walks into an equal enemy on purpose.
  const auto data = level(R"({"kind": "enemy", "z": 40, "x": 0, "number": 1}, {"kind": "glove", "z": 40, "x": 2.4})", 1);
  EXPECT_EQ(measureDifficulty(data).figure, 0);
}

TEST(PlayerModel, AQuickSwitchAcrossTheTrackSeparatesQuickPlayersFromSlowOnes) {
  // Only the right lane passes the first row, only the left one the second, a second later.
  const auto data = level(R"({"kind": "saw", "z": 30, "x": -2.4}, {"kind": "saw", "z": 30, "x": -1.2}, {"kind": "saw", "z": 30, "x": 0},
                             {"kind": "saw", "z": 30, "x": 1.2},
                             {"kind": "saw", "z": 40, "x": 2.4}, {"kind": "saw", "z": 40, "x": 1.2}, {"kind": "saw", "z": 40, "x": 0},
                             {"kind": "saw", "z": 40, "x": -1.2}, {"kind": "glove", "z": 55, "x": 0})",
                          1, 70.f);
  // The right lane at z 30 is x 2.4 .. 3, the left at z 40 is -3 .. -2.4: about five units in a second.
  const Game::Bot::ModelRun quick = simulateLevel(data, standardModels().front());
  const Game::Bot::ModelRun slow = simulateLevel(data, standardModels().back());
  EXPECT_TRUE(quick.won) << quick.cause << " at " << quick.z;
  EXPECT_FALSE(slow.won);
  EXPECT_EQ(std::string(slow.cause), "saw");
  const Game::Bot::Difficulty d = measureDifficulty(data);
  EXPECT_GT(d.figure, 0);
  EXPECT_LT(d.figure, 100);
  EXPECT_EQ(d.models, static_cast<int>(standardModels().size()));
}

}  // namespace
