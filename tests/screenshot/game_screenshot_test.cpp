// The real program in a window: plumvane --window draws the first level and its boss fight, and
// the pictures it writes show what the scene holds. The colours looked for are read from the
// scene file itself, so a change of look moves the test with it; positions are the layout's
// (the coin counter in its corner, the player in the lower half, labels over the characters).
// Needs a display: CTest runs it under xvfb-run. The pictures stay in <build>/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/desktop_input.h"
#include "platform/math/color.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "stb/stb_image.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  struct Rgb {
    int r, g, b;
  };
  // x, y from the bottom-left corner, as screen positions are.
  Rgb at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  bool load(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return true;
  }
};

struct Hsv {
  float h, s, v;  // degrees, 0..1, 0..1
};

Hsv hsvOf(float r, float g, float b) {
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0.f;
  if (d > 1e-6f) {
    if (mx == r)
      h = 60.f * std::fmod((g - b) / d, 6.f);
    else if (mx == g)
      h = 60.f * ((b - r) / d + 2.f);
    else
      h = 60.f * ((r - g) / d + 4.f);
  }
  if (h < 0.f) h += 360.f;
  return {h, mx > 0.f ? d / mx : 0.f, mx};
}

// A pixel that shows a surface of this authored colour under any light: the same hue, and
// nearly as saturated (light and fog only wash it out a little).
bool showsColour(Picture::Rgb p, Color authored, float hueTolerance = 14.f) {
  Hsv want = hsvOf(authored.r, authored.g, authored.b), got = hsvOf(p.r / 255.f, p.g / 255.f, p.b / 255.f);
  float dh = std::fabs(want.h - got.h);
  dh = std::min(dh, 360.f - dh);
  return dh <= hueTolerance && got.s >= want.s * 0.6f && got.v > 0.15f;
}

struct Region {
  float x0, y0, x1, y1;  // fractions of the picture, from the bottom-left
};

int countIn(const Picture& pic, Region r, const std::function<bool(Picture::Rgb)>& match) {
  int n = 0;
  for (int y = static_cast<int>(r.y0 * pic.height); y < static_cast<int>(r.y1 * pic.height); ++y)
    for (int x = static_cast<int>(r.x0 * pic.width); x < static_cast<int>(r.x1 * pic.width); ++x) n += match(pic.at(x, y));
  return n;
}

int areaOf(const Picture& pic, Region r) {
  return static_cast<int>((r.x1 - r.x0) * pic.width) * static_cast<int>((r.y1 - r.y0) * pic.height);
}

// Text drawn on the label backs: near-white glyph strokes with dark on both sides of them
// (left and right, or above and below). A white surface merely beside a dark one has dark on
// one side only, so the track next to a label back does not count.
int textStrokePixels(const Picture& pic, Region r) {
  auto white = [](Picture::Rgb p) { return p.r > 225 && p.g > 225 && p.b > 225; };
  auto dark = [](Picture::Rgb p) { return p.r + p.g + p.b < 300; };
  const int margin = 8;
  int n = 0;
  for (int y = std::max(margin, static_cast<int>(r.y0 * pic.height)); y < std::min(pic.height - margin, static_cast<int>(r.y1 * pic.height)); ++y)
    for (int x = std::max(margin, static_cast<int>(r.x0 * pic.width)); x < std::min(pic.width - margin, static_cast<int>(r.x1 * pic.width)); ++x) {
      if (!white(pic.at(x, y))) continue;
      for (int d : {3, 5, 8})
        if ((dark(pic.at(x - d, y)) && dark(pic.at(x + d, y))) || (dark(pic.at(x, y - d)) && dark(pic.at(x, y + d)))) {
          ++n;
          break;
        }
    }
  return n;
}

int distinctColours(const Picture& pic) {
  std::set<int> colours;
  for (std::size_t i = 0; i < pic.rgb.size(); i += 3)
    colours.insert((pic.rgb[i] >> 3) << 10 | (pic.rgb[i + 1] >> 3) << 5 | (pic.rgb[i + 2] >> 3));
  return static_cast<int>(colours.size());
}

// A field of a component on the object at a path of names in a scene file.
nlohmann::json authoredField(const std::string& sceneFile, const std::vector<std::string>& path, const std::string& type,
                             const std::string& field) {
  std::ifstream in(std::string(PLUMVANE_SOURCE_DIR) + "/content/" + sceneFile);
  nlohmann::json scene = nlohmann::json::parse(in);
  const nlohmann::json* objects = &scene["objects"];
  const nlohmann::json* found = nullptr;
  for (const std::string& name : path) {
    found = nullptr;
    for (const auto& o : *objects)
      if (o.value("name", "") == name) found = &o;
    if (!found) throw std::runtime_error(sceneFile + ": no object '" + name + "'");
    if (found->contains("children")) objects = &(*found)["children"];
  }
  for (const auto& c : (*found)["components"])
    if (c["type"] == type && c.contains("fields") && c["fields"].contains(field)) return c["fields"][field];
  throw std::runtime_error(sceneFile + ": no " + type + "." + field + " on " + path.back());
}

Color authoredColour(const std::string& sceneFile, const std::vector<std::string>& path, const std::string& type,
                     const std::string& field = "color") {
  std::string hex = authoredField(sceneFile, path, type, field);
  unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1, 6), nullptr, 16));
  return Color::fromRgba8((v << 8) | 0xffu);
}

// Where an element of the overlay anchored at one point lies, as fractions of a screen of the
// reference's shape (the screenshots are 540 x 960).
Region anchoredElement(const std::vector<std::string>& path) {
  nlohmann::json at = authoredField("scenes/Gameplay.json", path, "RectTransform", "anchoredPosition");
  nlohmann::json size = authoredField("scenes/Gameplay.json", path, "RectTransform", "sizeDelta");
  nlohmann::json anchor = authoredField("scenes/Gameplay.json", path, "RectTransform", "anchorMin");
  float cx = 1080.f * anchor[0].get<float>() + at[0].get<float>(), cy = 1920.f * anchor[1].get<float>() + at[1].get<float>();
  float hw = size[0].get<float>() * 0.5f, hh = size[1].get<float>() * 0.5f;
  return {(cx - hw) / 1080.f, (cy - hh) / 1920.f, (cx + hw) / 1080.f, (cy + hh) / 1920.f};
}

struct ProgramRun {
  int status = -1;
  Picture picture;
  std::string log;
};

// Runs the program in a window at 540 x 960 and loads the picture of its last frame.
ProgramRun runProgram(const std::string& name, const std::string& arguments) {
  fs::path dir = fs::path(PLUMVANE_BINARY_DIR) / "screenshots";
  fs::create_directories(dir);
  fs::path png = dir / (name + ".png"), log = dir / (name + ".log"), data = dir / (name + "-data");
  fs::remove(png);
  fs::remove_all(data);
  std::string command = std::string("\"").append(PLUMVANE_PROGRAM) + "\" --window --scene Gameplay --screen 540x960 --data-dir \"" +
                        data.string() + "\" --screenshot \"" + png.string() + "\" " + arguments + " 2> \"" + log.string() + "\"";
  ProgramRun run;
  run.status = std::system(command.c_str());
  std::ifstream logIn(log);
  std::stringstream ss;
  ss << logIn.rdbuf();
  run.log = ss.str();
  if (run.status == 0 && !run.picture.load(png.string())) run.status = -2;
  return run;
}

class LevelScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_ = new ProgramRun(runProgram("level_start", "--frames 20")); }
  static void TearDownTestSuite() {
    delete start_;
    start_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(start_->status, 0) << start_->log; }
  static const Picture& pic() { return start_->picture; }
  static ProgramRun* start_;
};
ProgramRun* LevelScreenshot::start_ = nullptr;

TEST_F(LevelScreenshot, IsAFullPictureNotABlankOne) {
  EXPECT_EQ(pic().width, 540);
  EXPECT_EQ(pic().height, 960);
  EXPECT_GT(distinctColours(pic()), 200);
  // The splash is gone by now: its colour does not fill the screen.
  Color splash = authoredColour("scenes/GameManager.json", {"Overlay", "SplashPanel", "Splash"}, "Image");
  int splashPixels = countIn(pic(), {0, 0, 1, 1}, [&](Picture::Rgb p) { return showsColour(p, splash, 6.f); });
  EXPECT_LT(splashPixels, areaOf(pic(), {0, 0, 1, 1}) / 10);
}

TEST_F(LevelScreenshot, ShowsThePlayerInTheLowerHalfAndTheTrackAroundIt) {
  Color body = authoredColour("scenes/Gameplay.json", {"Gameplay", "Player", "Body"}, "MeshRenderer");
  Region lower{0.f, 0.f, 1.f, 0.5f};
  int player = countIn(pic(), lower, [&](Picture::Rgb p) { return showsColour(p, body); });
  EXPECT_GT(player, areaOf(pic(), lower) / 50) << "too little of the player's colour in the lower half";
  Color rail = authoredColour("scenes/Gameplay.json", {"Gameplay", "Track", "Floor", "Left Rail"}, "MeshRenderer");
  int rails = countIn(pic(), lower, [&](Picture::Rgb p) { return showsColour(p, rail, 20.f); });
  EXPECT_GT(rails, areaOf(pic(), lower) / 100) << "the track's rails are missing";
}

TEST_F(LevelScreenshot, ShowsTheCharactersLabelsAndTheCoinCounter) {
  EXPECT_GT(textStrokePixels(pic(), {0.f, 0.f, 1.f, 1.f}), 300) << "no label text";
  // The coin counter is anchored to the top-left corner.
  Color coin = authoredColour("scenes/Gameplay.json", {"Gameplay", "Canvas", "Coin Label"}, "Image");
  Region corner{0.f, 0.85f, 0.2f, 1.f};
  EXPECT_GT(countIn(pic(), corner, [&](Picture::Rgb p) { return showsColour(p, coin, 8.f); }), 300);
}

class BossScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string replay = std::string(PLUMVANE_SOURCE_DIR) + "/tests/screenshot/data/level01_to_boss.jsonl";
    fight_ = new ProgramRun(runProgram("boss_fight", "--input \"" + replay + "\" --frames 1240"));
  }
  static void TearDownTestSuite() {
    delete fight_;
    fight_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(fight_->status, 0) << fight_->log; }
  static const Picture& pic() { return fight_->picture; }
  static ProgramRun* fight_;
};
ProgramRun* BossScreenshot::fight_ = nullptr;

// The replay runs the route to the goal and holds on: by its last frame the boss camera has
// taken over and the player is hitting the boss, with the hint on screen.
TEST_F(BossScreenshot, ShowsTheBossFromTheBossCameraWithTheHint) {
  EXPECT_NE(fight_->log.find("Detect goal"), std::string::npos) << "the replay did not reach the goal";
  // The boss stands upright: the longest upright run of its body's colour is its body (the
  // goal's banner, of a similar red, lies flat across the picture). Its label is right above.
  Color body = authoredColour("scenes/Gameplay.json", {"Gameplay", "Track", "Arena", "Boss", "Body"}, "MeshRenderer");
  int bestX = 0, bestTop = 0, bestRun = 0;
  for (int x = 0; x < pic().width; ++x)
    for (int y = 0, run = 0; y < pic().height; ++y) {
      run = showsColour(pic().at(x, y), body, 10.f) ? run + 1 : 0;
      if (run > bestRun) bestRun = run, bestX = x, bestTop = y;
    }
  EXPECT_GT(bestRun, pic().height * 7 / 100) << "no upright boss";
  const float x = static_cast<float>(bestX) / pic().width, head = static_cast<float>(bestTop) / pic().height;
  EXPECT_GT(x, 0.2f);
  EXPECT_LT(x, 0.8f);
  EXPECT_GT(textStrokePixels(pic(), {x - 0.2f, head, x + 0.2f, head + 0.12f}), 150) << "no label text above the boss";

  Color hint = authoredColour("scenes/Gameplay.json", {"Gameplay", "Canvas", "Tap Fast"}, "Text");
  // Where the layout puts the hint (its rectangle in the scene); anything else of nearly the
  // same yellow there (the boss's eyes) is far fewer pixels than its letters.
  Region band = anchoredElement({"Gameplay", "Canvas", "Tap Fast"});
  int hintPixels = countIn(pic(), band, [&](Picture::Rgb p) { return showsColour(p, hint, 8.f); });
  EXPECT_GT(hintPixels, 2500) << "no hint";
  // The boss camera looks across the arena: the sky fills the top of the picture.
  Color sky = authoredColour("scenes/Gameplay.json", {"Gameplay", "Environment", "Render Settings"}, "RenderSettings",
                             "clearColor");
  Region top{0.f, 0.92f, 1.f, 1.f};
  int skyPixels = countIn(pic(), top, [&](Picture::Rgb p) {
    return std::abs(p.r - int(sky.r * 255.f)) + std::abs(p.g - int(sky.g * 255.f)) + std::abs(p.b - int(sky.b * 255.f)) < 24;
  });
  EXPECT_GT(skyPixels, areaOf(pic(), top) / 2);
}

// The cursor's window coordinates become drawable pixels from the bottom-left, on plain and on
// scaled displays (where the drawable has more pixels than the window has coordinates).
TEST(DesktopInput, CursorPositionsBecomeScreenPixelsFromTheBottomLeft) {
  struct Case {
    app::desktop::WindowGeometry g;
    double x, y;
    engine::Vec2 want;
  };
  const Case cases[] = {
      {{540, 960, 540, 960}, 0.0, 0.0, {0.f, 960.f}},       // top-left corner
      {{540, 960, 540, 960}, 270.0, 960.0, {270.f, 0.f}},   // bottom middle
      {{540, 960, 1080, 1920}, 100.0, 200.0, {200.f, 1520.f}},  // a display at twice the scale
      {{540, 960, 540, 960}, 600.0, -20.0, {600.f, 980.f}},  // dragged out of the window: kept as is
  };
  for (const Case& c : cases) {
    engine::Vec2 got = app::desktop::toScreenPixels(c.x, c.y, c.g);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.x << ", " << c.y;
  }
}

}  // namespace
