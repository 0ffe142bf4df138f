// Which file a level number plays, and the level a scene request carries.
#include "game/flow/level_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Game::Scripts::Flow::LevelFromSceneData;
using Game::Scripts::Flow::LevelSequence;

// Builds eight files named l1 to l8, so index i holds the file numbered i + 1: index 2 is "l3" and
// index 7 is "l8". The expected values in the tests below lean on that offset between zero-based
// indexes and level numbers that start at 1.
LevelSequence eight(int repeatFrom) {
  LevelSequence s;
  for (int i = 1; i <= 8; ++i) s.files.push_back(std::string("l").append(std::to_string(i)));
  s.repeatFrom = repeatFrom;
  return s;
}

TEST(LevelSequence, NumbersPlayTheFilesInOrderThenRepeatFromTheChosenOne) {
  struct Case {
    int repeatFrom;
    int level;
    int index;
  };
  // For repeatFrom 3 the loop covers indexes 2 to 7, six files. Level 9 gives 2 + (9 - 1 - 2) % 6
  // = 2, and level 1000 gives 2 + 997 % 6 = 3.
  for (Case c : {
           Case{3, 1, 0}, Case{3, 8, 7},                  // the list itself
           Case{3, 9, 2}, Case{3, 14, 7}, Case{3, 15, 2},  // 3..8 again and again
           Case{3, 1000, 2 + (1000 - 1 - 2) % 6},
           Case{1, 9, 0}, Case{1, 17, 0}, Case{1, 16, 7},  // the whole list again
           Case{8, 9, 7}, Case{8, 50, 7},                  // the last one for ever
           Case{9, 9, 0}, Case{-2, 10, 1},                 // out of range: the whole list
           Case{3, 0, 0}, Case{3, -5, 0},                  // below 1 counts as 1
       }) {
    EXPECT_EQ(eight(c.repeatFrom).IndexFor(c.level), c.index) << "repeatFrom " << c.repeatFrom << ", level " << c.level;
  }
  EXPECT_EQ(eight(3).FileFor(9), "l3");
}

TEST(LevelSequence, WithRepeatFromZeroGeneratedLevelsFollowTheListWithoutEnd) {
  LevelSequence s = eight(0);
  EXPECT_EQ(s.FileFor(1), "l1");
  EXPECT_EQ(s.FileFor(8), "l8");
  EXPECT_EQ(s.IndexFor(9), -1);
  EXPECT_EQ(s.FileFor(9), "generated:9");
  EXPECT_EQ(s.FileFor(500), "generated:500");
  // Only generated names carry the seed; level 3 below still comes from the list.
  s.seed = 7;
  EXPECT_EQ(s.FileFor(9), "generated:9:7") << "the flow's seed is part of the name";
  EXPECT_EQ(s.FileFor(3), "l3");
  LevelSequence none;
  none.repeatFrom = 0;
  EXPECT_EQ(none.FileFor(9), "") << "no list, nothing to follow";
}

TEST(LevelSequence, APinnedLevelPlaysForEveryNumberUntilUnpinned) {
  const LevelSequence s = eight(0);
  LevelSequence::Pin("/tmp/mine.json");
  for (int level : {1, 8, 9, 300}) EXPECT_EQ(s.FileFor(level), "/tmp/mine.json");
  // The pin belongs to the class, not to s, so it must be lifted here or it would reach later
  // tests in the same process. The checks above are EXPECTs, so this line runs even when one
  // fails.
  LevelSequence::Pin("");
  EXPECT_EQ(s.FileFor(1), "l1");
  EXPECT_EQ(s.FileFor(9), "generated:9");
}

TEST(LevelSequence, WithoutFilesThereIsNothingToPlay) {
  LevelSequence none;
  EXPECT_EQ(none.IndexFor(1), -1);
  EXPECT_EQ(none.FileFor(4), "");
  LevelSequence one;
  one.files = {"only"};
  one.repeatFrom = 1;
  for (int level : {1, 2, 99}) EXPECT_EQ(one.FileFor(level), "only");
}

TEST(LevelSequence, ASceneRequestCarriesItsLevelAsAWholeNumber) {
  EXPECT_EQ(LevelFromSceneData(std::any(7)), 7);
  EXPECT_EQ(LevelFromSceneData(std::any()), std::nullopt);
  // std::any matches the exact stored type, so a double or a string holding seven is refused, not
  // converted.
  EXPECT_EQ(LevelFromSceneData(std::any(7.0)), std::nullopt);
  EXPECT_EQ(LevelFromSceneData(std::any(std::string("7"))), std::nullopt);
}

}  // namespace
