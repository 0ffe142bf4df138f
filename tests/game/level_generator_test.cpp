// The level generator: the same level for the same number and seed, a file the layout takes,
// numbers that never drop, rows the runner can read, and the measured choice of the game.
#include "game/level/level_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/bot/generated_level.h"
#include "game/bot/player_model.h"
#include "game/level/level_layout.h"
#include "game/level/level_source.h"
#include "game/level/level_themes.h"

namespace {

namespace Level = Game::Scripts::Level;
using Level::LevelData;
using Level::LevelItem;

// A failed parse is recorded but does not end the test, so the caller goes on with whatever
// parseLevel left in the data and later expectations may fail too. The name serves as the file
// name in the error text.
LevelData parsed(const std::string& text, const std::string& name) {
  LevelData data;
  std::string error;
  EXPECT_TRUE(Level::parseLevel(text, name, &data, &error)) << error;
  return data;
}

// 64-bit FNV-1a: each byte is mixed in by xor first and then multiplied, and the product wraps
// modulo 2^64. Reading the text as unsigned char keeps bytes above 0x7f from being sign-extended,
// which would make the digest depend on the platform's char. Empty text gives the start value.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

TEST(LevelGenerator, TheSameNumberAndSeedGiveTheSameTextAndOtherSeedsOtherLevels) {
  for (int n : {1, 9, 10, 57, 500}) {
    // Generating twice in one process also shows that no state is carried over from one call to
    // the next.
    EXPECT_EQ(Level::generateLevel(n, 1), Level::generateLevel(n, 1)) << n;
    EXPECT_NE(Level::generateLevel(n, 1), Level::generateLevel(n, 2)) << n;
    EXPECT_NE(Level::generateLevel(n, 1), Level::generateLevel(n + 1, 1)) << n;
  }
  // Whole numbers only: these digests hold on every build and platform. A change to the
  // generator changes them, and the levels that players have met with it.
  EXPECT_EQ(fnv1a(Level::generateLevel(9, 1)), 286773953620494047ull);
  EXPECT_EQ(fnv1a(Level::generateLevel(137, 5)), 6607049031528381209ull);
}

TEST(LevelGenerator, EveryLevelIsAFileTheLayoutTakesWithItemsOnTheTrack) {
  // A step of 7 shares no factor with the bands of five levels, so five samples in a row (9, 16,
  // 23, 30, 37) fall on five different places within a band.
  for (int n = 9; n <= 400; n += 7) {
    const std::string name = "generated:" + std::to_string(n);
    const LevelData data = parsed(Level::generateLevel(n, 3), name);
    EXPECT_EQ(data.playerNumber, 1) << name;
    // Lies below the bound of 10 on z, so the first item passes the order check.
    float lastZ = 0.f;
    for (const LevelItem& i : data.items) {
      EXPECT_GE(i.x, -3.f) << name;
      EXPECT_LE(i.x, 3.f) << name;
      EXPECT_GT(i.z, 10.f) << name << ": nothing at the start line";
      EXPECT_LT(i.z, data.trackLength) << name << ": nothing past the goal";
      // Equal z is allowed, because the items of a row share one z.
      EXPECT_GE(i.z, lastZ) << name << ": items in the order they are met";
      lastZ = i.z;
      if (i.kind == LevelItem::Kind::Enemy) {
        EXPECT_GE(i.number, 1);
        EXPECT_LE(i.number, Level::kMaxLevelNumber);
      }
    }
  }
}

TEST(LevelGenerator, TheRunnerNeverTouchesTwoThingsOfARowAtOnce) {
  // Items of a row stand so far apart across the track that the runner (1 wide) between them
  // touches at most one: a row is a choice, never a sum of two.
  auto half = [](const LevelItem& i) {
    // Half of what each kind takes up across the track, subtracted from the distance between two
    // centres to get the free gap.
    switch (i.kind) {
      case LevelItem::Kind::Enemy: return 0.5f;
      case LevelItem::Kind::Glove: return 0.45f;
      case LevelItem::Kind::SpinSaw: return 0.85f;
      default: return 0.6f;
    }
  };
  for (int n = 9; n <= 300; n += 3) {
    const LevelData data = parsed(Level::generateLevel(n, 1), "generated");
    for (std::size_t a = 0; a < data.items.size(); ++a)
      for (std::size_t b = a + 1; b < data.items.size(); ++b) {
        // z is compared exactly: items belong to one row only if their parsed z is the same
        // number, and items a hair apart count as two rows.
        const LevelItem &p = data.items[a], &q = data.items[b];
        if (p.kind == LevelItem::Kind::Coin || q.kind == LevelItem::Kind::Coin || p.z != q.z) continue;
        if (p.kind == LevelItem::Kind::SwingSaw || q.kind == LevelItem::Kind::SwingSaw) continue;
        const bool gain = p.kind == LevelItem::Kind::Enemy || p.kind == LevelItem::Kind::Glove;
        const bool gain2 = q.kind == LevelItem::Kind::Enemy || q.kind == LevelItem::Kind::Glove;
        // Only pairs made of enemies and gloves are measured, since those are what the runner
        // chooses between; a pair with a saw in it is passed over.
        if (!gain || !gain2) continue;
        // The runner's width of 1 plus 0.05 to spare. Two enemies therefore need centres at least
        // 0.5 + 0.5 + 1.05 = 2.05 apart, and an enemy and a glove 2.0.
        EXPECT_GE(std::fabs(p.x - q.x) - half(p) - half(q), 1.05f) << "level " << n << " z " << p.z;
      }
  }
}

TEST(LevelGenerator, TheBossNeverDropsAndStaysReadableWhileThemesChangeByBand) {
  // Starting from the floor holds the first generated level to it as well.
  int lastBoss = Level::kGeneratedBossFloor;
  std::string lastTheme;
  int themeChanges = 0;
  for (int n = Level::kFirstGeneratedLevel; n <= 500; ++n) {
    const Level::GeneratorKnobs k = Level::generatorKnobs(n);
    EXPECT_GE(k.bossNumber, lastBoss) << n;
    EXPECT_LE(k.bossNumber, Level::kGeneratedBossCeiling) << n;
    lastBoss = k.bossNumber;
    const std::string theme(Level::levelTheme(static_cast<std::size_t>(k.theme)).name);
    if (theme != lastTheme) {
      // An empty name means no theme has been seen yet, so the first theme is not counted as a
      // change.
      if (!lastTheme.empty()) {
        ++themeChanges;
        // This holds in one direction only: a band may start without a new theme, and the count
        // after the loop limits how often that happens.
        EXPECT_EQ(k.step, 0) << "a theme changes with the band, level " << n;
      }
      lastTheme = theme;
    }
    // The generated file carries the knobs' boss.
    if (n % 50 == 0) {
      EXPECT_EQ(parsed(Level::generateLevel(n, 1), "g").bossNumber, k.bossNumber);
    }
  }
  // Up to level 500 there are about 100 bands of five, so more than 90 changes leaves room for
  // only a few bands that keep the theme before them.
  EXPECT_GT(themeChanges, 90) << "every band of five levels looks different";
}

TEST(LevelGenerator, BandsStartAtTheirEasiestFigureAndNoBandStartsBelowTheOneBefore) {
  // The start of the latest band, updated at step 0 and used as the lower bound for the other
  // steps until the next band begins.
  int lastStart = 0;
  for (int n = Level::kFirstGeneratedLevel; n <= 200; ++n) {
    const Level::GeneratorKnobs k = Level::generatorKnobs(n);
    if (k.step == 0) {
      EXPECT_EQ(k.figureMin, k.figureMax) << "the easy level has exactly the band's start, level " << n;
      EXPECT_GE(k.figureMin, lastStart) << n;
      lastStart = k.figureMin;
    } else {
      EXPECT_GE(k.figureMin, lastStart) << n;
      // A harder step may begin at the band's start but has to reach above it: with a start of 20,
      // a range of 20 to 22 passes and 20 to 20 does not.
      EXPECT_GT(k.figureMax, lastStart) << n;
    }
  }
}

TEST(LevelGenerator, GeneratedNamesAreReadExactly) {
  struct Case {
    const char* name;
    bool ok;
    int level;
    std::uint32_t seed;
  };
  // Levels run from 1 to 1000000 and a name without a seed means seed 1. The last case is 2^32,
  // one more than a 32-bit seed can hold, and must be refused rather than wrap to 0.
  for (Case c : {Case{"generated:9", true, 9, 1}, Case{"generated:12:77", true, 12, 77},
                 Case{"generated:1000000", true, 1000000, 1}, Case{"generated:0", false, 0, 0},
                 Case{"generated:1000001", false, 0, 0}, Case{"generated:", false, 0, 0}, Case{"generated:9:", false, 0, 0},
                 Case{"generated:-3", false, 0, 0}, Case{"generated:9x", false, 0, 0}, Case{"levels/level01.json", false, 0, 0},
                 Case{"generated:9:4294967296", false, 0, 0}}) {
    int level = 0;
    std::uint32_t seed = 0;
    EXPECT_EQ(Level::parseGeneratedName(c.name, &level, &seed), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(level, c.level) << c.name;
      EXPECT_EQ(seed, c.seed) << c.name;
      // The way back must give the same text, so seed 1 is left out of the name: level 9 with seed
      // 1 is "generated:9", not "generated:9:1". A new accepted case has to be written in that
      // short form.
      EXPECT_EQ(Level::generatedLevelName(level, seed), c.name);
    }
  }
}

TEST(LevelSource, GeneratedNamesGiveTheMeasuredChoiceAndABadOneIsAnErrorNamingIt) {
  std::string text, error;
  ASSERT_TRUE(Level::ReadLevelText("generated:14", &text, &error)) << error;
  Game::Bot::GeneratedChoice choice;
  // The name carries no seed, so the text must equal the choice made for seed 1.
  EXPECT_EQ(text, Game::Bot::chooseGeneratedLevel(14, 1, &choice));
  const LevelData data = parsed(text, "generated:14");
  EXPECT_EQ(Game::Bot::measureDifficulty(data).figure, choice.figure) << "the choice's figure is the level's";
  // The figure is held to its range only when the choice reports that it fits; otherwise just its
  // match with the measured level is checked.
  if (choice.fits) {
    EXPECT_GE(choice.figure, choice.figureMin);
    EXPECT_LE(choice.figure, choice.figureMax);
  }
  EXPECT_FALSE(Level::ReadLevelText("generated:0", &text, &error));
  EXPECT_NE(error.find("generated:0"), std::string::npos) << error;
}

TEST(LevelSource, ProvidedTextComesFirstUntilCleared) {
  std::string text, error;
  // The provided text is kept outside this test's own objects, so it has to be cleared again
  // before other tests read levels.
  Level::ProvideLevelText("/somewhere/mine.json", "{\"trackLength\": 10, \"bossNumber\": 1}");
  ASSERT_TRUE(Level::ReadLevelText("/somewhere/mine.json", &text, &error)) << error;
  EXPECT_EQ(text, "{\"trackLength\": 10, \"bossNumber\": 1}");
  Level::ProvideLevelText("", "");
  // With the provided text gone the path leads nowhere, which shows that the earlier read was
  // answered from that text and not from disk.
  EXPECT_FALSE(Level::ReadLevelText("/somewhere/mine.json", &text, &error));
}

}  // namespace
