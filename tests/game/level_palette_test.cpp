// Level palettes: reading them from level files and painting the scene's looks with them.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "game/level/level_layout.h"
#include "game/level/level_palette.h"
#include "platform/camera/camera.h"
#include "platform/content/content_files.h"
#include "platform/render/render_components.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Level;
using gametest::GameWorld;

// A tuple can be compared for equality and also ordered, which the set of skies below needs. The
// comparison is exact, with no tolerance.
std::tuple<float, float, float, float> rgba(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

TEST(LevelPalette, ReadsColoursAndLeavesOutWhatIsNotGiven) {
  LevelPalette p;
  std::string error;
  // The three forms a colour can take: six hex digits, a list of numbers from 0 to 1, and eight
  // hex digits. Without a fourth part the alpha is 1.
  ASSERT_TRUE(ReadLevelPalette(nlohmann::json::parse(R"({"sky": "#FF0000", "rails": [0, 0.5, 1], "water": "#00FF0080"})"),
                               "levels/x.json", &p, &error))
      << error;
  // The colours are optional and dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(p.sky && p.rails && p.water);
  EXPECT_EQ(rgba(*p.sky), rgba({1, 0, 0, 1}));
  EXPECT_EQ(rgba(*p.rails), rgba({0, 0.5f, 1, 1}));
  // The last two digits, 80 in hex, are 128 of 255, about 0.502. That is no exact float, hence the
  // tolerance.
  EXPECT_NEAR(p.water->a, 128.f / 255.f, 1e-6f);
  EXPECT_FALSE(p.track) << "a colour not given keeps the scene's";
  EXPECT_FALSE(p.fog);
}

TEST(LevelPalette, MistakesNameTheFileAndTheKeyAndLoseNothing) {
  struct Case {
    const char* level;
    const char* message;
  };
  // The palettes are read through parseLevel here, so the messages also show that a palette's
  // error reaches the caller with the file's name in front. The first mistake is in the palette as
  // a whole, the others in one key.
  const Case cases[] = {
      {R"({"trackLength": 10, "bossNumber": 5, "palette": "#FFFFFF"})", "levels/x.json: palette: must be a JSON object"},
      {R"({"trackLength": 10, "bossNumber": 5, "palette": {"skye": "#FFFFFF"}})", "levels/x.json: palette: unknown key \"skye\""},
      {R"({"trackLength": 10, "bossNumber": 5, "palette": {"fog": "#GG0000"}})", "levels/x.json: palette: \"fog\": expected a colour"},
      {R"({"trackLength": 10, "bossNumber": 5, "palette": {"track": 3}})", "levels/x.json: palette: \"track\":"},
  };
  for (const Case& c : cases) {
    LevelData d;
    d.bossNumber = 77;
    std::string error;
    EXPECT_FALSE(parseLevel(c.level, "levels/x.json", &d, &error)) << c.level;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    // Only the palette is wrong in these texts and their bossNumber of 5 is good, so the old 77
    // shows that nothing is stored until the palette has been read as well.
    EXPECT_EQ(d.bossNumber, 77) << "a bad file changes nothing";
  }
}

TEST(LevelPalette, EveryLevelOfTheGameHasAPaletteOfItsOwn) {
  GameWorld w;  // the content folder
  std::set<std::tuple<float, float, float, float>> skies;
  // The file name is built with a fixed "0", so this loop works for one-digit levels only: 10
  // would give "level010".
  for (int n = 1; n <= 8; ++n) {
    const std::string file = "levels/level0" + std::to_string(n) + ".json";
    std::string text, error;
    LevelData d;
    // If the file cannot be read, the parse is not tried, so the error printed is that of the step
    // that failed.
    ASSERT_TRUE(engine::content::readText(file, &text, &error) && parseLevel(text, file, &d, &error)) << error;
    const LevelPalette& p = d.palette;
    EXPECT_TRUE(p.sky && p.track && p.rails && p.fog && p.water) << file << " gives every colour";
    // The expectation above does not stop the test, so a level without a sky must be kept from
    // being dereferenced; it then also shows up in the count of skies.
    if (p.sky) skies.insert(rgba(*p.sky));
  }
  // Skies count as different on the slightest change in a channel, so this rules out copies and
  // not lookalikes.
  EXPECT_EQ(skies.size(), 8u) << "no two levels share a sky";
}

// A track whose layout paints a ground, two rails, the water, the sky and the fog.
std::string paletteScene(const std::string& levelFile) {
  // Each look is authored in the same #010203, so a colour that was painted can be told from one
  // that was left alone. The refs tie the layout to the looks by id: 1 is the ground, 2 and 3 the
  // rails, 4 the water, 5 the camera and 6 the settings. The file's name goes into the JSON
  // unescaped.
  return R"({"objects": [
    {"name": "Camera", "id": 5, "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": "#010203"}}]},
    {"name": "Settings", "id": 6, "components": [{"type": "RenderSettings", "fields": {"clearColor": "#010203", "fogColor": "#010203"}}]},
    {"name": "Track", "components": [{"type": "LevelLayout", "fields": {
       "levelFile": ")" + levelFile + R"(",
       "enemyTemplate": {"template": "templates/enemy.json"}, "gloveTemplate": {"template": "templates/glove.json"},
       "sawTemplate": {"template": "templates/saw.json"}, "swingSawTemplate": {"template": "templates/swing_saw.json"},
       "spinSawTemplate": {"template": "templates/spin_saw.json"}, "coinTemplate": {"template": "templates/coin.json"},
       "renderSettings": {"ref": 6}, "skyCamera": {"ref": 5},
       "trackLooks": [{"ref": 1}], "railLooks": [{"ref": 2}, {"ref": 3}], "waterLooks": [{"ref": 4}]}}],
     "children": [
       {"name": "Ground", "id": 1, "components": [{"type": "MeshRenderer", "fields": {"color": "#010203"}}]},
       {"name": "Left Rail", "id": 2, "components": [{"type": "MeshRenderer", "fields": {"color": "#010203"}}]},
       {"name": "Right Rail", "id": 3, "components": [{"type": "MeshRenderer", "fields": {"color": "#010203"}}]},
       {"name": "Water", "id": 4, "components": [{"type": "MeshRenderer", "fields": {"color": "#010203"}}]}]}]})";
}

// The name must belong to an object with a MeshRenderer, as neither lookup is checked.
engine::Color meshColour(GameWorld& w, const char* name) { return w.find(name)->get<engine::MeshRenderer>()->color; }

TEST(LevelPalette, TheLayoutPaintsTheLevelsLooksWithIt) {
  GameWorld w;
  w.loadText(paletteScene("levels/level03.json"));
  ASSERT_TRUE(w.errors().empty()) << w.errors().front();
  // The expected colours come from the level as the layout loaded it, so level03's colours may be
  // changed without touching this test as long as all five are given.
  const LevelPalette& p = w.find("Track")->get<LevelLayout>()->Data().palette;
  ASSERT_TRUE(p.sky && p.track && p.rails && p.fog && p.water);
  EXPECT_EQ(rgba(meshColour(w, "Ground")), rgba(*p.track));
  EXPECT_EQ(rgba(meshColour(w, "Left Rail")), rgba(*p.rails));
  EXPECT_EQ(rgba(meshColour(w, "Right Rail")), rgba(*p.rails));
  EXPECT_EQ(rgba(meshColour(w, "Water")), rgba(*p.water));
  const auto* settings = w.find("Settings")->get<engine::RenderSettings>();
  // The sky's colour goes to two places, the settings' clear colour and the camera's background
  // further down; the fog has only one.
  EXPECT_EQ(rgba(settings->clearColor), rgba(*p.sky));
  EXPECT_EQ(rgba(settings->fogColor), rgba(*p.fog));
  EXPECT_EQ(rgba(w.find("Camera")->get<engine::Camera>()->backgroundColor), rgba(*p.sky));
}

TEST(LevelPalette, ALevelWithoutOneKeepsTheScenesLook) {
  GameWorld w;
  w.loadText(paletteScene("levels/layout_small.json"));
  ASSERT_TRUE(w.errors().empty()) << w.errors().front();
  // The authored #010203 written as RGBA with the alpha in the last byte, where ff is the alpha of
  // 1 that a six-digit colour gets.
  const engine::Color authored = engine::Color::fromRgba8(0x010203ffu);
  for (const char* name : {"Ground", "Left Rail", "Water"}) EXPECT_EQ(rgba(meshColour(w, name)), rgba(authored)) << name;
  EXPECT_EQ(rgba(w.find("Settings")->get<engine::RenderSettings>()->clearColor), rgba(authored));
}

}  // namespace
