// Label plates: sized, faded and kept on screen by where they fall in the running camera.
#include <gtest/gtest.h>

#include <cmath>

#include "game/objects/label_plate.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::LabelPlate;
using gametest::GameWorld;

// A camera at the origin looking along +z and one character with a plate 2.2 x 0.8 wide.
std::string plateScene(engine::Vec3 at) {
  auto n = [](float v) { return std::to_string(v); };
  // The canvas is 220 by 80 and scaled by 0.01, which gives the plate its world size. Ids 1 and 2
  // tie the plate's back and label fields to its two children. The back's alpha byte CC is 204 /
  // 255 = 0.8, the authored value the tests multiply by; the label is authored opaque.
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Character", "position": [)" + n(at.x) + ", " + n(at.y) + ", " + n(at.z) + R"(], "children": [
      {"name": "Plate", "scale": [0.01, 0.01, 0.01], "components": [
         {"type": "Canvas", "fields": {"renderMode": 1, "size": [220, 80]}},
         {"type": "LabelPlate", "fields": {"back": {"ref": 1}, "label": {"ref": 2}}}],
       "children": [
         {"name": "Back", "id": 1, "components": [{"type": "Image", "fields": {"color": "#102030CC"}}]},
         {"name": "Label", "id": 2, "components": [{"type": "Text", "fields": {"text": "Lv.3", "color": "#FFFFFF"}}]}]}]}]})";
}

// Loads the scene and runs two frames, so the plate has already worked out its alpha, size and
// shift when a test reads them. The accessors look objects up by name on each call and dereference
// the result, so the names must match those in plateScene. screenOf goes through the global main
// camera, so it needs this world to be the running one.
struct PlateWorld {
  explicit PlateWorld(engine::Vec3 at) {
    w.loadText(plateScene(at));
    w.frames(2);
  }
  LabelPlate& plate() { return *w.find("Plate")->get<LabelPlate>(); }
  float backAlpha() { return w.find("Back")->get<engine::ui::Image>()->color().a; }
  float labelAlpha() { return w.find("Label")->get<engine::ui::Text>()->color().a; }
  engine::Vec3 screenOf(engine::Vec3 world) { return engine::Camera::main()->worldToScreenPoint(world); }
  GameWorld w;
};

TEST(LabelPlate, APlateAtAMiddleDistanceIsLeftAsAuthored) {
  PlateWorld p({0.f, 0.f, 20.f});
  EXPECT_FLOAT_EQ(p.plate().Alpha(), 1.f);
  EXPECT_FLOAT_EQ(p.plate().SizeFactor(), 1.f);
  EXPECT_FLOAT_EQ(p.plate().ShiftPixels(), 0.f);
  engine::Transform& t = p.w.find("Plate")->transform();
  EXPECT_EQ(t.localPosition(), engine::Vec3{});
  EXPECT_FLOAT_EQ(t.localScale().x, 0.01f);
  EXPECT_NEAR(p.backAlpha(), 0.8f, 1e-6f) << "the authored alpha, untouched";
}

TEST(LabelPlate, FadesWithDistanceAndIsNotShownBehindTheCamera) {
  struct Case {
    float z;
    float alpha;  // < 0: strictly between 0 and 1
  };
  // 43 lies inside the fading range, where only the bounds are checked, so the curve may change
  // without breaking this test. -5 is behind the camera.
  const Case cases[] = {{20.f, 1.f}, {43.f, -1.f}, {60.f, 0.f}, {-5.f, 0.f}};
  for (const Case& c : cases) {
    PlateWorld p({0.f, 0.f, c.z});
    if (c.alpha >= 0.f) {
      EXPECT_FLOAT_EQ(p.plate().Alpha(), c.alpha) << "at z " << c.z;
    } else {
      EXPECT_GT(p.plate().Alpha(), 0.f) << "at z " << c.z;
      EXPECT_LT(p.plate().Alpha(), 1.f) << "at z " << c.z;
    }
    EXPECT_NEAR(p.labelAlpha(), p.plate().Alpha(), 1e-6f) << "the text fades with its plate";
    // The fade multiplies the authored alpha and does not replace it: at a plate alpha of 0.5 the
    // back would show 0.4.
    EXPECT_NEAR(p.backAlpha(), 0.8f * p.plate().Alpha(), 1e-6f);
  }
}

TEST(LabelPlate, ANearPlateShrinksToKeepTheSizeItHasAtTheNearDistance) {
  PlateWorld p({0.f, 0.f, 4.5f});
  // Size on screen goes as size over distance, so scaling by distance / nearDistance cancels the
  // approach: the plate looks as large at 4.5 as it does at nearDistance.
  EXPECT_NEAR(p.plate().SizeFactor(), 4.5f / p.plate().nearDistance, 1e-4f);
  EXPECT_NEAR(p.w.find("Plate")->transform().localScale().x, 0.01f * p.plate().SizeFactor(), 1e-6f);
}

TEST(LabelPlate, APlateCutByASideOfTheScreenMovesInside) {
  for (float side : {1.f, -1.f}) {
    PlateWorld p({side * 6.2f, 0.f, 20.f});
    const float width = static_cast<float>(engine::Screen::width());
    // screenMargin is given for a screen 1920 pixels high and scales with the real height, so at
    // 960 it counts half.
    const float margin = p.plate().screenMargin * static_cast<float>(engine::Screen::height()) / 1920.f;
    engine::Transform& t = p.w.find("Plate")->transform();
    // Half of the 2.2 wide plate is 1.1. The camera is not rotated, so a step along world x keeps
    // the depth, and the difference of the two projections is the half width in pixels. The
    // position read here already includes the shift.
    const float halfWidth = std::fabs(p.screenOf(t.position() + engine::Vec3{1.1f, 0.f, 0.f}).x - p.screenOf(t.position()).x);
    const float x = p.screenOf(t.position()).x;
    EXPECT_NE(p.plate().ShiftPixels(), 0.f);
    EXPECT_GE(x - halfWidth, margin - 0.5f) << "side " << side;
    EXPECT_LE(x + halfWidth, width - margin + 0.5f) << "side " << side;
    // Being moved inside must not cost opacity; fading out is for characters further out, as in
    // the next test.
    EXPECT_FLOAT_EQ(p.plate().Alpha(), 1.f);
  }
}

TEST(LabelPlate, APlateOfACharacterLeavingThePictureOrUnderTheHudFadesOut) {
  // One character is far to the side and the other high up. Both plates must vanish completely and
  // not be pushed back into the picture.
  for (engine::Vec3 at : {engine::Vec3{9.f, 0.f, 20.f}, engine::Vec3{0.f, 11.f, 20.f}}) {
    PlateWorld p(at);
    EXPECT_FLOAT_EQ(p.plate().Alpha(), 0.f) << at.x << ", " << at.y;
  }
}

TEST(LabelPlate, CameraMovesAreFollowedAndAShiftIsUndone) {
  PlateWorld p({6.2f, 0.f, 20.f});
  ASSERT_NE(p.plate().ShiftPixels(), 0.f);
  // The camera steps sideways to the character's own x, so the plate is straight ahead and needs
  // no shift. Its local position must then return to zero, which fails if an earlier shift is kept
  // or added to.
  p.w.find("Main Camera")->transform().setPosition({6.2f, 0.f, 0.f});
  p.w.frame();
  EXPECT_FLOAT_EQ(p.plate().ShiftPixels(), 0.f);
  EXPECT_TRUE(engine::nearlyEqual(p.w.find("Plate")->transform().localPosition(), engine::Vec3{}, 1e-5f));
}

// A plate that shows nothing (far ahead or behind) may stop working itself out; whatever brings
// it back into view (the camera running on, turning round, or its character moving) must show it
// as a plate that was never out of view would be.
TEST(LabelPlate, APlateOutOfViewComesBackAsItWouldHaveShown) {
  struct Case {
    const char* what;
    engine::Vec3 at;  // the character at the start
    int steps;        // frames over which the move is made
    void (*move)(GameWorld& w, float share);
  };
  // Each move ends with the plate 45 units in front of the camera: 60 - 15, 400 - 355, 60 - 15
  // again, and -45 seen after a half turn. One expected alpha therefore serves all four.
  const Case cases[] = {
      {"the camera runs on", {0.f, 0.f, 60.f}, 15,
       [](GameWorld& w, float share) { w.find("Main Camera")->transform().setPosition({0.f, 0.f, 15.f * share}); }},
      {"the camera jumps", {0.f, 0.f, 400.f}, 1,
       [](GameWorld& w, float share) { w.find("Main Camera")->transform().setPosition({0.f, 0.f, 355.f * share}); }},
      {"the character comes nearer", {0.f, 0.f, 60.f}, 5,
       [](GameWorld& w, float share) { w.find("Character")->transform().setPosition({0.f, 0.f, 60.f - 15.f * share}); }},
      {"the camera turns round", {0.f, 0.f, -45.f}, 1,
       [](GameWorld& w, float) { w.find("Main Camera")->transform().setRotation(engine::Quat::euler(0.f, 180.f, 0.f)); }},
  };
  // The temporary world is destroyed at the end of this statement, before the loop builds its own.
  const float expected = PlateWorld({0.f, 0.f, 45.f}).plate().Alpha();  // one engine at a time
  // A value strictly between the ends matters: a plate stuck at 0 or snapping straight to 1 would
  // otherwise pass.
  ASSERT_GT(expected, 0.f);
  ASSERT_LT(expected, 1.f);
  for (const Case& c : cases) {
    PlateWorld p(c.at);
    // With the constructor's two frames this makes five out of view, before the move starts.
    p.w.frames(3);
    ASSERT_FLOAT_EQ(p.plate().Alpha(), 0.f) << c.what;
    for (int i = 1; i <= c.steps; ++i) {
      // share runs from 1 / steps to exactly 1, so the last step lands on the end position.
      c.move(p.w, static_cast<float>(i) / static_cast<float>(c.steps));
      p.w.frame();
    }
    // Read right after the frame of the last step, so a plate that comes back one frame late
    // fails.
    EXPECT_FLOAT_EQ(p.plate().Alpha(), expected) << c.what;
    EXPECT_NEAR(p.labelAlpha(), expected, 1e-6f) << c.what;
  }
}

// Twins: one plate that may sleep, one under a chain of empty parents too deep for it to sleep,
// at the same place in the world. Whatever the camera does, the two show the same thing on every
// frame, and the first is out of the engine's step lists for much of the run.
TEST(LabelPlate, ASleepingPlateShowsOnEveryFrameWhatOneThatNeverSleepsShows) {
  // Both plates live in one scene, so each needs its own ids: "Deep" takes 3 and 4, any other name
  // 1 and 2. With shared ids the references could not tell the two backs and labels apart.
  auto plate = [](const std::string& name, float z) {
    return R"({"name": ")" + name + R"(", "scale": [0.01, 0.01, 0.01], "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": [
         {"type": "Canvas", "fields": {"renderMode": 1, "size": [220, 80]}},
         {"type": "LabelPlate", "fields": {"back": {"ref": )" + std::to_string(name == "Deep" ? 3 : 1) +
           R"(}, "label": {"ref": )" + std::to_string(name == "Deep" ? 4 : 2) + R"(}}}],
       "children": [
         {"name": "Back", "id": )" + std::to_string(name == "Deep" ? 3 : 1) +
           R"(, "components": [{"type": "Image", "fields": {"color": "#102030CC"}}]},
         {"name": "Label", "id": )" + std::to_string(name == "Deep" ? 4 : 2) +
           R"(, "components": [{"type": "Text", "fields": {"text": "Lv.3", "color": "#FFFFFF"}}]}]})";
  };
  std::string deep = plate("Deep", 0.f);
  // Six nested links, none with a position of its own, deepen the hierarchy without moving the
  // plate away from its twin.
  for (int i = 0; i < 6; ++i) deep = R"({"name": "Link", "children": [)" + deep + "]}";
  GameWorld w;
  w.loadText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Character", "position": [1.5, 0, 90], "children": [)" + plate("Shallow", 0.f) + R"(]},
    {"name": "Twin", "position": [1.5, 0, 90], "children": [)" + deep + R"(]}]})");
  w.frames(2);
  LabelPlate& shallow = *w.find("Shallow")->get<LabelPlate>();
  engine::Object* deepObject = nullptr;
  w.engine().forEachObject([&](engine::Object& o) {
    if (o.name() == "Deep") deepObject = &o;
  });
  ASSERT_NE(deepObject, nullptr);
  LabelPlate& twin = *deepObject->get<LabelPlate>();
  engine::Transform& camera = w.find("Main Camera")->transform();
  int asleep = 0;
  // The camera gains a quarter unit a frame, from 90 units away to 52.5 at frame 150, where it
  // looks back for ten frames. At frame 200 it drops from 49.75 to 20, and at 220 it jumps to 55.
  // At frame 300 it stands at 75 and both characters move to 140, out to 65 units again; the run
  // ends at 99.75.
  for (int f = 0; f < 400; ++f) {
    float z = 0.25f * static_cast<float>(f);  // runs on past the plates
    if (f == 150) camera.setRotation(engine::Quat::euler(0.f, 180.f, 0.f));  // turns round
    if (f == 160) camera.setRotation(engine::Quat::identity());
    if (f >= 200 && f < 220) z = 20.f;  // stands, then jumps
    // Both characters must move before the same frame, or the twins would differ for a reason that
    // has nothing to do with sleep.
    if (f == 300) w.find("Character")->transform().setPosition({1.5f, 0.f, 140.f}), w.find("Twin")->transform().setPosition({1.5f, 0.f, 140.f});
    camera.setPosition({0.f, 0.f, z});
    w.frame();
    asleep += w.engine().asleep(shallow) ? 1 : 0;
    // Exact equality, not a tolerance: both plates work from the same place and camera, so any
    // difference means that sleep changed the result. ASSERT stops at the first frame that
    // differs.
    ASSERT_EQ(twin.Alpha(), shallow.Alpha()) << "frame " << f;
    ASSERT_EQ(twin.SizeFactor(), shallow.SizeFactor()) << "frame " << f;
    ASSERT_EQ(twin.ShiftPixels(), shallow.ShiftPixels()) << "frame " << f;
    ASSERT_EQ(twin.transform().localPosition(), shallow.transform().localPosition()) << "frame " << f;
  }
  EXPECT_FALSE(w.engine().asleep(twin)) << "too deep to sleep";
  // Without this the comparison would prove nothing: two plates that both stay awake agree
  // trivially.
  EXPECT_GT(asleep, 50) << "the shallow one slept for part of the run";
}

}  // namespace
