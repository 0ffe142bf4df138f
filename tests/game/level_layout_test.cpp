// Levels as data: reading level files and laying them out from templates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/characters/enemy.h"
#include "game/level/level_layout.h"
#include "game/objects/movers.h"
#include "platform/content/scene_loader.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Level;
using gametest::GameWorld;

// One item of each kind, with optional fields given on some and left out on others, so that both
// the values read and the defaults show. The free "comment" key on the coin must be accepted,
// although other unknown keys are errors.
TEST(LevelFile, ReadsEveryKindOfItem) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(parseLevel(R"({"trackLength": 120, "bossNumber": 40, "playerNumber": 3, "items": [
      {"kind": "enemy", "z": 10, "x": -1.5, "number": 4, "name": "First"},
      {"kind": "glove", "z": 12},
      {"kind": "swing-saw", "z": 20, "reach": 1, "omega": 2.5},
      {"kind": "spin-saw", "z": 30, "x": 2, "speed": 90},
      {"kind": "saw", "z": 40}, {"kind": "coin", "z": 50, "comment": "free text"}]})",
                         "levels/x.json", &d, &error))
      << error;
  EXPECT_FLOAT_EQ(d.trackLength, 120.f);
  EXPECT_EQ(d.bossNumber, 40);
  // The flag tells a number given in the file from one left at its default.
  EXPECT_TRUE(d.hasPlayerNumber);
  // Has to stop the test on a mismatch, since the lines below index into the items.
  ASSERT_EQ(d.items.size(), 6u);
  EXPECT_EQ(d.items[0].kind, LevelItem::Kind::Enemy);
  EXPECT_EQ(d.items[0].number, 4);
  EXPECT_EQ(d.items[0].name, "First");
  EXPECT_FLOAT_EQ(d.items[0].x, -1.5f);
  EXPECT_FLOAT_EQ(d.items[1].x, 0.f) << "x defaults to the centre line";
  EXPECT_FLOAT_EQ(d.items[2].reach, 1.f);
  EXPECT_TRUE(d.items[3].hasSpeed);
  EXPECT_EQ(d.items[5].kind, LevelItem::Kind::Coin);
}

TEST(LevelFile, ErrorsNameTheFileTheItemAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each text has a single mistake, so the message can be tied to it. Items are counted from 1 in
  // the messages: the bad kind in the second of two items is "item 2 of 2".
  const Case cases[] = {
      {"not json", "levels/x.json: not valid JSON"},
      {R"({"bossNumber": 5})", "levels/x.json: \"trackLength\" is missing"},
      {R"({"trackLength": -1, "bossNumber": 5})", "levels/x.json: \"trackLength\" must be above 0"},
      {R"({"trackLength": 10, "bossNumber": 5.5})", "levels/x.json: \"bossNumber\" must be a whole number"},
      {R"({"trackLength": 10, "bossNumber": 5, "lenght": 3})", "levels/x.json: unknown key \"lenght\""},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "glove", "z": 1}, {"kind": "sawz", "z": 2}]})",
       "levels/x.json: item 2 of 2: unknown kind 'sawz'"},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "enemy", "z": 1}]})", "levels/x.json: item 1 of 1: an enemy needs a \"number\""},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "glove", "z": 1, "number": 3}]})",
       "levels/x.json: item 1 of 1: only enemies have a \"number\""},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "glove"}]})", "levels/x.json: item 1 of 1: \"z\" is missing"},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "saw", "z": 1, "reach": 2}]})",
       "levels/x.json: item 1 of 1: only swing saws have \"reach\" and \"omega\""},
      {R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "coin", "z": "far"}]})", "levels/x.json: item 1 of 1: \"z\" must be a number"},
  };
  for (const Case& c : cases) {
    LevelData d;
    // A marker value that none of the texts contains, so a partial write by a failed parse would
    // show.
    d.bossNumber = 77;
    std::string error;
    EXPECT_FALSE(parseLevel(c.text, "levels/x.json", &d, &error)) << c.text;
    // Finding the message at position 0 means the error begins with it; what follows, such as
    // detail from the JSON parser, is left free.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    EXPECT_EQ(d.bossNumber, 77) << "a bad file changes nothing";
  }
}

// Numbers the game cannot keep or the rules cannot play; the files are in tests/data/hostile
// (the issue's cases and what the level fuzz target found).
TEST(LevelFile, NumbersBeyondTheirTypeOrThePlayableRangeAreErrorsNamingTheFile) {
  struct Case {
    const char* file;
    const char* message;
  };
  // The two values of 1e39 fit a double but exceed a float's largest value of about 3.4e38. The
  // player's 3000000000 is above the 2147483647 of a 32-bit int, so the range has to be checked
  // before the number is narrowed, or it would be reported as some other value.
  const Case cases[] = {
      {"number_beyond_double.json", "not valid JSON"},
      {"track_beyond_float.json", "\"trackLength\" is 1e+39, outside a float's range"},
      {"item_beyond_float.json", "item 1 of 1: \"x\" is -1e+39, outside a float's range"},
      {"boss_zero.json", "\"bossNumber\" is 0, outside 1 to 1000000000"},
      {"boss_above_maximum.json", "\"bossNumber\" is 1000000001, outside 1 to 1000000000"},
      {"player_beyond_int.json", "\"playerNumber\" is 3000000000, outside 1 to 1000000000"},
      {"enemy_negative.json", "item 1 of 1: \"number\" is -4, outside 1 to 1000000000"},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(PLUMVANE_TEST_DATA_DIR) + "/hostile/levels/" + c.file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    LevelData d;
    std::string error;
    EXPECT_FALSE(parseLevel(text.str(), path, &d, &error)) << c.file;
    // The error must open with the very path handed to parseLevel, followed by a colon and the
    // message.
    EXPECT_EQ(error.rfind(path + ": " + c.message, 0), 0u) << "got: " << error;
  }
  // The largest playable numbers read.
  LevelData d;
  std::string error;
  // 3.4e38 is just below the largest float, and both the boss and the enemy stand at the upper
  // limit, so an upper bound set one too low would fail here.
  ASSERT_TRUE(parseLevel(R"({"trackLength": 3.4e38, "bossNumber": 1000000000, "playerNumber": 1,
      "items": [{"kind": "enemy", "z": 1, "number": 1000000000}]})", "levels/x.json", &d, &error)) << error;
  EXPECT_EQ(d.bossNumber, kMaxLevelNumber);
}

// Templates in the content folder, a level file from the test data (tests/e2e/data).
std::string layoutScene(const std::string& levelFile) {
  // The level file's name is pasted into the JSON as it is, so it must hold no quotes or
  // backslashes; an empty name gives a track with no level of its own. The goal's z of 999 and the
  // boss's 1 hp are there to be overwritten, so a test can tell a laid out scene from an untouched
  // one. The refs 2, 3 and 4 must match the ids of the children below.
  return R"({"objects": [
    {"name": "Track", "components": [{"type": "LevelLayout", "fields": {
       "levelFile": ")" + levelFile + R"(",
       "enemyTemplate": {"template": "templates/enemy.json"}, "gloveTemplate": {"template": "templates/glove.json"},
       "sawTemplate": {"template": "templates/saw.json"}, "swingSawTemplate": {"template": "templates/swing_saw.json"},
       "spinSawTemplate": {"template": "templates/spin_saw.json"}, "coinTemplate": {"template": "templates/coin.json"},
       "goal": {"ref": 2}, "arena": {"ref": 3}, "boss": {"ref": 4}, "arenaDistance": 5}}],
     "children": [{"name": "Goal", "id": 2, "position": [0, 0, 999]},
                  {"name": "Arena", "id": 3, "children": [
                    {"name": "Boss", "id": 4, "tag": "Boss", "components": [{"type": "Enemy", "fields": {"currentHp": 1}}]}]}]}]})";
}

TEST(LevelLayout, LaysTheItemsOutWithTheirNamesPlacesAndNumbers) {
  GameWorld w;
  w.loadText(layoutScene("levels/layout_small.json"));
  ASSERT_TRUE(w.errors().empty()) << w.errors().front();
  // An item without a name of its own is called after its kind and a count.
  engine::Object* enemy = w.find("Enemy 2");
  ASSERT_NE(enemy, nullptr);
  // Items become children of the track, so the places in the level file are local to it.
  EXPECT_EQ(enemy->transform().parent(), &w.find("Track")->transform());
  EXPECT_EQ(enemy->get<Game::Scripts::Character::Enemy>()->GetHp(), 7);
  EXPECT_TRUE(engine::nearlyEqual(enemy->transform().localPosition(), {1.5f, 0.f, 30.f}));
  // Traced from the start under its own name.
  bool seen = false;
  // The trace gives the object's full path. An entry under the copy's own name means that the name
  // and parent were set before its first state was logged, and not the template's name.
  for (const auto& l : w.trace("state")) seen = seen || l["obj"] == "Track/Enemy 2";
  EXPECT_TRUE(seen);
  EXPECT_NE(w.find("Big One"), nullptr) << "an item's own name";
  engine::Object* swing = w.find("Swing Saw 1");
  ASSERT_NE(swing, nullptr);
  EXPECT_FLOAT_EQ(swing->transform().localPosition().y, 0.75f) << "the template's height is kept";
  EXPECT_FLOAT_EQ(swing->get<Game::Scripts::Oscillator>()->amplitude, 2.f);
  EXPECT_FLOAT_EQ(w.find("Spin Saw 1")->get<Game::Scripts::Rotor>()->speed, 45.f);
  EXPECT_FLOAT_EQ(w.find("Goal")->transform().localPosition().z, 60.f);
  // The goal's 60 plus the scene's arenaDistance of 5.
  EXPECT_FLOAT_EQ(w.find("Arena")->transform().localPosition().z, 65.f);
  // The boss is not a copy but the scene's own object, authored with 1 hp, and gets its number
  // from the level file.
  EXPECT_EQ(w.find("Boss")->get<Game::Scripts::Character::Enemy>()->GetHp(), 33);
  // The template got its own values back after each copy.
  engine::ObjectId tpl;
  std::string error;
  ASSERT_TRUE(engine::content::loadTemplate(w.engine(), "templates/enemy.json", &tpl, &error)) << error;
  engine::Object* original = w.engine().object(tpl);
  EXPECT_EQ(original->name(), "Enemy");
  EXPECT_EQ(original->transform().localPosition(), engine::Vec3{});
  EXPECT_EQ(original->get<Game::Scripts::Character::Enemy>()->GetHp(), 1);
}

// The first item of the file is good and the second is not, yet no enemy may appear: the whole
// file has to be read before the first object is made.
TEST(LevelLayout, ABadFileIsReportedAndLaysOutNothing) {
  GameWorld w;
  w.loadText(layoutScene("levels/layout_bad.json"));
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("levels/layout_bad.json: item 2 of 2: an enemy needs"), std::string::npos) << w.errors()[0];
  // The scene's boss is tagged "Boss", so it does not count here.
  EXPECT_TRUE(w.engine().findAllWithTag("Enemy").empty());
  EXPECT_FALSE(w.find("Track")->get<LevelLayout>()->LaidOut());
  EXPECT_FLOAT_EQ(w.find("Goal")->transform().localPosition().z, 999.f) << "the scene stays as authored";
}

// The track's object inactive at load: it is created, and lays out, when activated.
std::string dormantLayoutScene(const std::string& levelFile) {
  std::string scene = layoutScene(levelFile);
  // The insertion goes in front of the first "components" key of the text, which is the track's.
  // An object with components placed ahead of the track in layoutScene would be made inactive in
  // its place.
  scene.insert(scene.find(R"("components")"), R"("active": false, )");
  return scene;
}

TEST(LevelLayout, ALevelHandedOverBeforeCreationIsLaidInsteadOfTheAuthoredOne) {
  GameWorld w;
  w.loadText(dormantLayoutScene("levels/level01.json"));
  LevelLayout* layout = w.find("Track")->get<LevelLayout>();
  // The track is inactive and not yet created, so Lay can only keep the file's name for later.
  EXPECT_EQ(layout->Lay("levels/layout_small.json").kind, LevelLayout::LayResult::Kind::Waiting);
  EXPECT_FALSE(layout->LaidOut()) << "nothing is made before the track's own creation";
  // Activation runs the creation that was put off, and the layout then takes the file it was
  // handed in place of the authored level01.
  w.find("Track")->setActive(true);
  EXPECT_EQ(layout->LoadedFile(), "levels/layout_small.json");
  EXPECT_NE(w.find("Big One"), nullptr);
  EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

TEST(LevelLayout, HandedALevelAfterCreationItLaysItAtOnceOrSaysWhyNot) {
  struct Case {
    const char* authored;
    const char* handed;
    LevelLayout::LayResult::Kind kind;
    const char* error;   // part of the returned (and logged) error; "" for none
    const char* loaded;  // what the track holds afterwards
  };
  using Kind = LevelLayout::LayResult::Kind;
  // A track takes one level. Asking again for the file it already holds succeeds without laying it
  // twice, while a different file is refused. A failed first try also uses up the track: the good
  // file that follows is refused and LoadedFile stays empty.
  const Case cases[] = {
      {"", "levels/layout_small.json", Kind::Laid, "", "levels/layout_small.json"},
      {"levels/layout_small.json", "levels/layout_small.json", Kind::Laid, "", "levels/layout_small.json"},
      {"levels/layout_small.json", "levels/level01.json", Kind::Failed,
       "levels/level01.json: 'Track' has already laid out 'levels/layout_small.json'", "levels/layout_small.json"},
      {"levels/layout_bad.json", "levels/layout_small.json", Kind::Failed,
       "levels/layout_small.json: 'Track' has already tried 'levels/layout_bad.json'", ""},
      {"", "levels/layout_bad.json", Kind::Failed, "levels/layout_bad.json: item 2 of 2: an enemy needs", ""},
  };
  for (const Case& c : cases) {
    GameWorld w;
    w.loadText(layoutScene(c.authored));
    // Both counts are taken after the scene has loaded and before Lay, so enemies and errors that
    // come from the authored file are not put down to the call. The track authored with
    // layout_bad, for instance, has logged its error by then.
    const std::size_t enemiesBefore = w.engine().findAllWithTag("Enemy").size();
    const std::size_t errorsBefore = w.errors().size();
    LevelLayout* layout = w.find("Track")->get<LevelLayout>();
    const LevelLayout::LayResult r = layout->Lay(c.handed);
    EXPECT_EQ(r.kind, c.kind) << c.authored << " then " << c.handed;
    EXPECT_EQ(layout->LoadedFile(), c.loaded) << c.authored << " then " << c.handed;
    // A message that is not empty marks the cases that must fail.
    if (*c.error) {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      ASSERT_EQ(w.errors().size(), errorsBefore + 1) << "the failure is logged once";
      EXPECT_NE(w.errors().back().find(c.error), std::string::npos) << w.errors().back();
      EXPECT_EQ(w.engine().findAllWithTag("Enemy").size(), enemiesBefore) << "a refused level adds nothing";
    } else {
      EXPECT_TRUE(r.error.empty()) << r.error;
      EXPECT_EQ(w.errors().size(), errorsBefore);
      // The same count holds whether the level was laid by this call or by the scene before it;
      // laying it a second time would give six.
      EXPECT_EQ(w.engine().findAllWithTag("Enemy").size(), 3u) << "the level's three enemies, once";
    }
  }
}

TEST(LevelLayout, LayingALevelLeavesEveryTemplateAsItWas) {
  // What each copy is given: name, place, number, swing and spin; none of it may reach the
  // template, which the next copy and the next level copy again.
  struct Seen {
    std::string name;
    engine::Vec3 place;
    int hp = 0;
    float amplitude = 0.f, omega = 0.f, spin = 0.f;
    bool operator==(const Seen&) const = default;
  };
  auto look = [](const engine::Object& o) {
    Seen s{o.name(), o.transform().localPosition()};
    if (auto* e = o.get<Game::Scripts::Character::Enemy>()) s.hp = e->GetHp();
    // The comma joins both assignments under the one condition, so omega too is read only when
    // there is an oscillator.
    if (auto* osc = o.getInChildren<Game::Scripts::Oscillator>(true)) s.amplitude = osc->amplitude, s.omega = osc->omega;
    if (auto* rotor = o.getInChildren<Game::Scripts::Rotor>(true)) s.spin = rotor->speed;
    return s;
  };
  GameWorld w;
  const char* files[] = {"templates/enemy.json", "templates/swing_saw.json", "templates/spin_saw.json",
                         "templates/glove.json", "templates/coin.json"};
  // Taken before the scene is loaded, so it shows the templates as their files give them. The
  // entries follow the order of files, and the last loop pairs them by index.
  std::vector<Seen> before;
  for (const char* file : files) {
    engine::ObjectId tpl;
    std::string error;
    ASSERT_TRUE(engine::content::loadTemplate(w.engine(), file, &tpl, &error)) << error;
    before.push_back(look(*w.engine().object(tpl)));
  }
  w.loadText(layoutScene("levels/layout_small.json"));
  ASSERT_TRUE(w.find("Track")->get<LevelLayout>()->LaidOut());
  // Without this the comparison below would also pass if the layout had set nothing at all.
  EXPECT_EQ(look(*w.find("Swing Saw 1")).amplitude, 2.f) << "the copy got the level's values";
  for (std::size_t i = 0; i < std::size(files); ++i) {
    engine::ObjectId tpl;
    std::string error;
    ASSERT_TRUE(engine::content::loadTemplate(w.engine(), files[i], &tpl, &error)) << error;
    // Only a yes or no comes out of this comparison, so the file name is added to tell which
    // template changed.
    EXPECT_TRUE(look(*w.engine().object(tpl)) == before[i]) << files[i];
  }
}

}  // namespace
