// The page's address as the game's options: only safe choices, bad values ignored with a
// warning, never a file.
#include "app/web/page_options.h"

#include <gtest/gtest.h>

#include <limits>

namespace app::web {
namespace {

// Feeds query strings to parsePageQuery and checks the PageOptions that come back, then hands such
// an object to runOptionsFor and checks the settings the game would start with. A value that
// parses lands in its field; a bad one leaves the field at its default and adds a warning, while
// foreign names pass in silence. Each test builds its own options, so the tests share no state.
TEST(PageOptions, ReadsEveryKnownParameter) {
  const PageOptions page = parsePageQuery("?trace=1&scene=Gameplay&autoplay=1&seed=42");
  EXPECT_TRUE(page.trace);
  EXPECT_EQ(page.scene, "Gameplay");
  EXPECT_TRUE(page.autoplay);
  ASSERT_TRUE(page.seed.has_value());
  EXPECT_EQ(*page.seed, 42u);
  EXPECT_TRUE(page.warnings.empty());
}

TEST(PageOptions, NothingGivenIsTheDefaultRun) {
  for (const char* query : {"", "?", "&&", "fullscreen=0", "utm_source=x&fbclid=abc"}) {
    const PageOptions page = parsePageQuery(query);
    EXPECT_FALSE(page.trace) << query;
    EXPECT_TRUE(page.scene.empty()) << query;
    EXPECT_FALSE(page.autoplay) << query;
    EXPECT_FALSE(page.seed.has_value()) << query;
    EXPECT_TRUE(page.warnings.empty()) << query << ": parameters of others are not this page's business";
  }
}

TEST(PageOptions, BadValuesAreIgnoredWithAWarningNamingTheParameter) {
  // `named` is the text the warning has to contain. It is written as the value reads after
  // decoding, which is why it differs from `query` in the rows with percent escapes.
  struct Case {
    const char* query;
    const char* named;
  };
  // Seeds have to be whole decimal numbers of 32 bits: 4294967296 is 2^32, one past the largest.
  // The row with %2E%2E%2F shows that a scene is judged after decoding, so escaping the dots and
  // slashes does not get a path through. The %00 row expects the zero byte to appear as a question
  // mark in the warning.
  const Case cases[] = {
      {"trace=yes", "trace=yes"},
      {"trace=true", "trace=true"},
      {"autoplay=2", "autoplay=2"},
      {"seed=-1", "seed=-1"},
      {"seed=4294967296", "seed=4294967296"},
      {"seed=12abc", "seed=12abc"},
      {"seed=", "seed="},
      // A scene is a name of the catalogue; anything that could be a path is refused.
      {"scene=../../data/save.dat", "scene=../../data/save.dat"},
      {"scene=scenes/Gameplay.json", "scene=scenes/Gameplay.json"},
      {"scene=%2E%2E%2Fetc%2Fpasswd", "scene=../etc/passwd"},
      {"scene=/content/scenes/GameManager.json", "scene=/content/scenes/GameManager.json"},
      {"scene=Game%00play", "scene=Game?play"},
      {"scene=", "scene="},
  };
  for (const Case& c : cases) {
    const PageOptions page = parsePageQuery(c.query);
    EXPECT_TRUE(page.scene.empty()) << c.query;
    EXPECT_FALSE(page.trace) << c.query;
    EXPECT_FALSE(page.autoplay) << c.query;
    EXPECT_FALSE(page.seed.has_value()) << c.query;
    // An ASSERT, because the next check indexes warnings[0] and must not run on an empty list.
    ASSERT_EQ(page.warnings.size(), 1u) << c.query;
    EXPECT_NE(page.warnings[0].find(c.named), std::string::npos) << page.warnings[0];
  }
}

TEST(PageOptions, ABadParameterDoesNotSpoilTheOthers) {
  // The same name comes twice: seed=x earns the one warning, and seed=7 after it is still read.
  const PageOptions page = parsePageQuery("trace=1&seed=x&autoplay=1&seed=7");
  EXPECT_TRUE(page.trace);
  EXPECT_TRUE(page.autoplay);
  ASSERT_TRUE(page.seed.has_value());
  EXPECT_EQ(*page.seed, 7u);
  EXPECT_EQ(page.warnings.size(), 1u);
}

TEST(PageOptions, TheLargestSeedIsAccepted) {
  const PageOptions page = parsePageQuery("seed=4294967295");
  ASSERT_TRUE(page.seed.has_value());
  EXPECT_EQ(*page.seed, 4294967295u);
}

TEST(PageOptions, DecodesQueryComponents) {
  EXPECT_EQ(decodeQueryComponent("a+b"), "a b");
  EXPECT_EQ(decodeQueryComponent("Game%70lay"), "Gameplay");
  EXPECT_EQ(decodeQueryComponent("%2f%2F"), "//");
  // Malformed escapes stay as written: nothing is read past the end.
  EXPECT_EQ(decodeQueryComponent("100%"), "100%");
  EXPECT_EQ(decodeQueryComponent("%4"), "%4");
  // Two characters follow the percent sign here, but z is no hex digit, so all four characters are
  // kept.
  EXPECT_EQ(decodeQueryComponent("%zz1"), "%zz1");
  // Names are decoded as well as values: %65 is e, which makes the name "scene".
  const PageOptions page = parsePageQuery("sc%65ne=Game%70lay");
  EXPECT_EQ(page.scene, "Gameplay");
}

TEST(PageOptions, TheRunUsesThePagesDataFolderAndHasNoFrameBudget) {
  PageOptions page;
  page.scene = "Gameplay";
  page.autoplay = true;
  page.seed = 9;
  const RunOptions run = runOptionsFor(page, "/data");
  EXPECT_EQ(run.dataDir, "/data");
  EXPECT_EQ(run.scene, "Gameplay");
  EXPECT_TRUE(run.autoplay);
  EXPECT_EQ(run.seed, 9u);
  ASSERT_TRUE(run.frames.has_value());
  // The budget is filled with the largest 64-bit count rather than left empty, so a run on the
  // page does not end by counting frames.
  EXPECT_EQ(*run.frames, std::numeric_limits<std::uint64_t>::max());
  // Nothing of the address reaches a file.
  EXPECT_TRUE(run.traceFile.empty());
  EXPECT_TRUE(run.inputFile.empty());
  EXPECT_TRUE(run.contentDir.empty());
  EXPECT_TRUE(run.servicesFile.empty());
  // A page without a seed falls back to whatever RunOptions has by default, not to zero or a
  // random number.
  EXPECT_EQ(runOptionsFor(PageOptions{}, "/data").seed, RunOptions{}.seed);
}

}  // namespace
}  // namespace app::web
