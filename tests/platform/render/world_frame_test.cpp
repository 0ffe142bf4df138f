// The draw step's reading of the scene: meshes where the transforms put them, the main camera,
// light and settings, poses from the animator, shadows, particles, and the user interface in
// reference pixels that land where the layout (and so the touch areas) are.
#include "platform/render/world_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/particles/particle_system.h"
#include "platform/render/canvas_scaling.h"
#include "platform/render/projection.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world_label.h"

using namespace engine;
using namespace engine::render;

namespace {

// SetUp makes this the sole content root, so relative paths such as the controller's in
// makeAnimator are looked up among the test data.
const std::string kData = std::string(PLUMVANE_SOURCE_DIR) + "/tests/platform/render/data";

// Matrices are indexed [column][row], as expectMatrixNear names them, so the fourth column holds
// where the model's origin ends up.
Vec3 translationOf(const Mat4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// The comparison is element by element with a tolerance, because the two matrices may be
// multiplied up along different paths and differ in rounding.
void expectMatrixNear(const Mat4& a, const Mat4& b, float eps = 1e-4f) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a.m[c][r], b.m[c][r], eps) << "column " << c << " row " << r;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty engine. The log
// capture, content roots, controller cache and screen size live outside the engine and would carry
// over from test to test. SetUp therefore replaces them, keeping the previous roots and capture
// for TearDown to put back.
class WorldFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    previousCapture = log::setCapture([this](LogLevel, const std::string& line) { logged.push_back(line); });
    previousRoots = content::roots();
    content::setRoots({kData});
    // Cleared after the roots change, so that a controller loaded under other roots is not found
    // here; TearDown clears again so that this data's controllers do not reach later tests.
    animation::clearControllerCache();
    // Half the 1080 x 1920 reference size in both directions, which gives the overlay tests a
    // scale of exactly 0.5.
    ASSERT_TRUE(Screen::setSize(540, 960));
  }
  void TearDown() override {
    (void)Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    content::setRoots(previousRoots);
    animation::clearControllerCache();
    // The capture installed by SetUp holds `this` and appends to `logged`, so it has to be
    // replaced before the fixture is destroyed.
    log::setCapture(previousCapture);
  }

  engine::Camera& makeCamera(Vec3 at, Vec3 eulerDegrees) {
    Object& o = engine.createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().setPosition(at);
    o.transform().setEulerAngles(eulerDegrees);
    return o.add<engine::Camera>();
  }
  // The mesh is given by name and turned into a MeshKind when the frame is built. Case does not
  // matter: the tests use both "Box" and "box".
  MeshRenderer& makeMesh(Object& o, const std::string& mesh, Color color = Color::white()) {
    MeshRenderer& r = o.add<MeshRenderer>();
    r.mesh = mesh;
    r.color = color;
    return r;
  }
  // The object is inactive while the component is added, so controllerPath is already set when
  // setActive(true) starts the animator. An object passed in here is therefore switched off and on
  // again together with its children.
  animation::Animator& makeAnimator(Object& o) {
    o.setActive(false);
    animation::Animator& a = o.add<animation::Animator>();
    a.controllerPath = "animation/figure.json";
    o.setActive(true);
    return a;
  }
  // Both anchors are the same point, so the element does not stretch with its parent and `size` is
  // its full size. `position` is the offset of the element's centre from that point: with anchor
  // {0.5, 0.5} and no offset, a 400 wide bar runs from 340 to 740 in reference pixels. The object
  // stays inactive until its rectangle is set.
  template <class T>
  T& makeElement(Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    Object& o = engine.createObject(name, parent);
    o.setActive(false);
    ui::RectTransform& r = o.add<ui::RectTransform>();
    r.setAnchors(anchor, anchor);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    T& element = o.add<T>();
    o.setActive(true);
    return element;
  }
  // Each call fills a new frame, so a test can hold frames from before and after a change and
  // compare them. No engine frame is run here: time moves when the test itself calls engine.frame,
  // advance or simulate.
  RenderFrame build() {
    RenderFrame f;
    buildWorldFrame(engine, f);
    return f;
  }
  // The overlay is one list of variants in drawing order. This picks out the texts and keeps their
  // order, so tests can check what is drawn over what.
  std::vector<OverlayText> texts(const RenderFrame& f) const {
    std::vector<OverlayText> out;
    for (const OverlayItem& i : f.overlay)
      if (const auto* t = std::get_if<OverlayText>(&i)) out.push_back(*t);
    return out;
  }
  std::vector<OverlayRect> rects(const RenderFrame& f) const {
    std::vector<OverlayRect> out;
    for (const OverlayItem& i : f.overlay)
      if (const auto* r = std::get_if<OverlayRect>(&i)) out.push_back(*r);
    return out;
  }

  std::vector<std::string> logged;
  log::Capture previousCapture;
  std::vector<std::string> previousRoots;
  // Inside the fixture the plain name `engine` means this member. Before `::` the language looks
  // up namespaces and types alone, so `engine::Camera` still names the type in the namespace.
  Engine engine;
};

TEST_F(WorldFrameTest, MeshesAreDrawnWhereTheirTransformsPutThem) {
  Object& parent = engine.createObject("Track");
  parent.transform().setPosition({1.f, 2.f, 3.f});
  parent.transform().setEulerAngles({0.f, 30.f, 0.f});
  // An uneven scale above a child turned about z gives a sheared matrix, which no single position,
  // rotation and scale can express. The drawn model has to be the whole product of the chain. The
  // scene has no camera, and the tile must be drawn all the same.
  parent.transform().setLocalScale({2.f, 1.f, 2.f});
  Object& tile = engine.createObject("Tile", parent.transform());
  tile.transform().setLocalPosition({0.f, -0.5f, 4.f});
  tile.transform().setLocalEulerAngles({0.f, 0.f, 10.f});
  MeshRenderer& r = makeMesh(tile, "Box", {0.2f, 0.4f, 0.6f, 0.5f});
  r.unlit = true;
  r.doubleSided = true;
  // Two separate ways not to be drawn: this object is inactive while its renderer is enabled, and
  // the next one is active with its renderer disabled.
  Object& hidden = engine.createObject("Hidden", parent.transform());
  makeMesh(hidden, "sphere");
  hidden.setActive(false);
  Object& off = engine.createObject("Off");
  makeMesh(off, "sphere").setEnabled(false);

  RenderFrame f = build();
  ASSERT_EQ(f.meshes.size(), 1u);
  const MeshDraw& m = f.meshes[0];
  EXPECT_EQ(m.mesh, MeshKind::Box);
  expectMatrixNear(m.model, tile.transform().localToWorld());
  EXPECT_EQ(m.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_TRUE(m.unlit);
  EXPECT_TRUE(m.doubleSided);
}

TEST_F(WorldFrameTest, AnUnknownMeshIsReportedWithItsObjectAndNotDrawn) {
  Object& root = engine.createObject("Level");
  Object& o = engine.createObject("Odd", root.transform());
  // Kept inactive until the mesh name is set, so the renderer first becomes active with the bad
  // name in place.
  o.setActive(false);
  makeMesh(o, "teapot");
  o.setActive(true);
  EXPECT_TRUE(build().meshes.empty());
  // Exactly one line for the activation and the build together. It must carry the path from the
  // root, because "Odd" alone would not tell where in the level the object is.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Level/Odd"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("teapot"), std::string::npos) << logged[0];
}

// What the frame shows must line up with what the game computes through its camera: a point
// projected through the frame's camera lands on the pixel Camera::worldToScreenPoint gives.
TEST_F(WorldFrameTest, TheFrameLooksThroughTheMainCameraAsTheGameDoes) {
  engine::Camera& cam = makeCamera({0.f, 6.f, -8.f}, {25.f, 5.f, 0.f});
  cam.fieldOfView = 50.f;
  cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1.f};
  RenderFrame f = build();
  EXPECT_EQ(f.screenWidth, 540);
  EXPECT_EQ(f.screenHeight, 960);
  EXPECT_TRUE(nearlyEqual(f.camera.position, {0.f, 6.f, -8.f}));
  // With no RenderSettings in the scene the clear colour is the camera's; the next test shows that
  // the settings' colour wins when there are some.
  EXPECT_EQ(f.clearColor, cam.backgroundColor);
  // The points differ in depth, side and height, so a wrong field of view, aspect ratio or tilt
  // cannot cancel out in all three. Depth is compared as well as the pixel.
  for (Vec3 p : {Vec3{0.f, 0.f, 10.f}, Vec3{-3.f, 1.f, 25.f}, Vec3{2.f, 0.5f, 3.f}}) {
    Vec3 drawn = projectToScreen(f.camera, f.screenWidth, f.screenHeight, p);
    Vec3 game = cam.worldToScreenPoint(p);
    EXPECT_NEAR(drawn.x, game.x, 0.05f);
    EXPECT_NEAR(drawn.y, game.y, 0.05f);
    EXPECT_NEAR(drawn.z, game.z, 1e-3f);
  }
}

TEST_F(WorldFrameTest, LightAndSettingsComeFromTheFirstOfEachAndDefaultsOtherwise) {
  makeCamera({0.f, 5.f, -5.f}, {30.f, 0.f, 0.f});
  RenderFrame plain = build();
  EXPECT_FALSE(plain.fog.enabled);
  EXPECT_TRUE(nearlyEqual(plain.lighting.direction, Lighting{}.direction));

  Object& sun = engine.createObject("Sun");
  sun.transform().setEulerAngles({50.f, -30.f, 0.f});
  Light& light = sun.add<Light>();
  light.color = {1.f, 0.9f, 0.8f, 1.f};
  light.intensity = 0.7f;
  // A later light with a clearly different intensity: if it replaced the first or were added to
  // it, the 0.7 expected below would fail.
  Object& second = engine.createObject("Second Sun");
  second.add<Light>().intensity = 3.f;
  Object& look = engine.createObject("Look");
  RenderSettings& s = look.add<RenderSettings>();
  s.fog = true;
  s.fogStart = 20.f;
  s.fogEnd = 80.f;
  s.fogColor = {0.5f, 0.8f, 1.f, 1.f};
  s.clearColor = {0.6f, 0.85f, 1.f, 1.f};
  s.skyAmbient = {0.7f, 0.7f, 0.8f, 1.f};

  RenderFrame f = build();
  // The light shines along its object's forward axis, so turning the object is what aims it.
  EXPECT_TRUE(nearlyEqual(f.lighting.direction, sun.transform().forward()));
  EXPECT_EQ(f.lighting.color, light.color);
  EXPECT_FLOAT_EQ(f.lighting.intensity, 0.7f);
  EXPECT_TRUE(f.fog.enabled);
  EXPECT_FLOAT_EQ(f.fog.start, 20.f);
  EXPECT_FLOAT_EQ(f.fog.end, 80.f);
  EXPECT_EQ(f.fog.color, s.fogColor);
  EXPECT_EQ(f.clearColor, s.clearColor);
  EXPECT_EQ(f.lighting.ambientSky, s.skyAmbient);
}

// A figure with a body, a glove and a sign that the pose leaves alone: the animator's clip
// moves what is drawn, never the transforms.
TEST_F(WorldFrameTest, TheAnimatorsClipPosesTheMeshesBelowIt) {
  Object& figure = engine.createObject("Figure");
  figure.transform().setPosition({0.f, 0.f, 10.f});
  Object& body = engine.createObject("Body", figure.transform());
  body.transform().setLocalPosition({0.f, 1.f, 0.f});
  makeMesh(body, "capsule");
  Object& glove = engine.createObject("Glove", figure.transform());
  glove.transform().setLocalPosition({0.6f, 1.f, 0.f});
  // The pose name selects which part of the clip's pose moves this mesh. The body keeps the
  // default, and the sign's "none" opts out of posing altogether.
  makeMesh(glove, "sphere").pose = "glove";
  Object& sign = engine.createObject("Sign", figure.transform());
  sign.transform().setLocalPosition({0.f, 3.f, 0.f});
  makeMesh(sign, "quad").pose = "none";
  animation::Animator& animator = makeAnimator(figure);
  ASSERT_TRUE(animator.hasController());

  // Meshes come in creation order: 0 is the body, 1 the glove, 2 the sign. `at` throws on a
  // missing mesh instead of reading past the end.
  auto drawnAt = [&](const RenderFrame& f, std::size_t i) { return translationOf(f.meshes.at(i).model); };
  const Vec3 bodyAt = body.transform().position(), gloveAt = glove.transform().position(), signAt = sign.transform().position();

  animator.setTrigger("Run");
  animator.advance(0.125f);  // a quarter loop: the top of a stride
  RenderFrame running = build();
  ASSERT_EQ(running.meshes.size(), 3u);
  EXPECT_GT(drawnAt(running, 0).y, bodyAt.y + 0.1f);  // bobbing up
  EXPECT_TRUE(nearlyEqual(drawnAt(running, 2), signAt));
  EXPECT_TRUE(nearlyEqual(body.transform().position(), bodyAt));  // the transform is untouched

  animator.setTrigger("Attack");
  animator.advance(0.17f);
  RenderFrame attacking = build();
  // The glove goes forward (+z, the figure's forward) by much more than the body leans.
  float gloveForward = drawnAt(attacking, 1).z - gloveAt.z;
  float bodyForward = drawnAt(attacking, 0).z - bodyAt.z;
  // The second check compares the glove with the body, so a pose that merely pushed the whole
  // figure forward would not pass.
  EXPECT_GT(gloveForward, 0.7f);
  EXPECT_GT(gloveForward, bodyForward + 0.5f);

  animator.setTrigger("Die");
  animator.advance(1.f);
  RenderFrame fallen = build();
  // Lying on its back: the body's up axis points back along -z.
  Vec3 up{fallen.meshes[0].model.m[1][0], fallen.meshes[0].model.m[1][1], fallen.meshes[0].model.m[1][2]};
  // The up column carries any scale in the model, hence the normalizing. Below -0.9 means within
  // about 26 degrees of straight back.
  EXPECT_LT(up.normalized().z, -0.9f);

  // No advance follows, so the trigger has to take effect by the time the next frame is built;
  // otherwise the body would still be drawn lying down.
  animator.setTrigger("Still");  // a clip without a pose: drawn as authored
  RenderFrame still = build();
  expectMatrixNear(still.meshes[0].model, body.transform().localToWorld());
}

TEST_F(WorldFrameTest, SpinTurnsTheDrawnMeshWithGameTime) {
  Object& coin = engine.createObject("Coin");
  MeshRenderer& r = makeMesh(coin, "cylinder");
  r.spin = {0.f, 90.f, 0.f};
  for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60.0);  // one second of game time
  RenderFrame f = build();
  // Column 0 is where the mesh's own x axis points. At 90 degrees a second, sixty frames of 1/60 s
  // make a quarter turn; the tolerance allows for the rounding of the summed steps.
  Vec3 x{f.meshes[0].model.m[0][0], f.meshes[0].model.m[0][1], f.meshes[0].model.m[0][2]};
  EXPECT_TRUE(nearlyEqual(x, Quat::euler(0.f, 90.f, 0.f) * Vec3::right(), 1e-3f));
  EXPECT_TRUE(nearlyEqual(coin.transform().eulerAngles(), Vec3{}));
}

// A Spin turns its object's whole subtree about the object's origin: a tooth on the rim of a
// blade goes round the blade's centre; the transforms stay as authored.
TEST_F(WorldFrameTest, ASpinTurnsEverythingBelowItRoundItsOrigin) {
  Object& blade = engine.createObject("Blade");
  blade.transform().setPosition({0.f, 1.f, 5.f});
  blade.add<Spin>().speed = {0.f, 0.f, 90.f};
  Object& tooth = engine.createObject("Tooth", blade.transform());
  tooth.transform().setLocalPosition({0.6f, 0.f, 0.f});
  makeMesh(tooth, "box");
  for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60.0);
  RenderFrame f = build();
  ASSERT_EQ(f.meshes.size(), 1u);
  // A quarter turn about z: the tooth has gone from the right of the centre to straight above
  // or below it (by the sign convention of the angles), still 0.6 from it.
  Vec3 at = translationOf(f.meshes[0].model);
  // The offset (0.6, 0, 0) becomes (0, 0.6, 0) or (0, -0.6, 0), which puts the tooth at height 1.6
  // or 0.4 with the blade's centre at 1.
  EXPECT_NEAR(at.x, 0.f, 1e-3f);
  EXPECT_NEAR(std::fabs(at.y - 1.f), 0.6f, 1e-3f);
  EXPECT_NEAR(at.z, 5.f, 1e-4f);
  EXPECT_TRUE(nearlyEqual(tooth.transform().position(), {0.6f, 1.f, 5.f}));
}

TEST_F(WorldFrameTest, ShadowsLieOnTheirGroundAndFadeWithHeight) {
  Object& boss = engine.createObject("Boss");
  boss.transform().setLocalScale({3.f, 3.f, 3.f});
  boss.transform().setPosition({1.f, 0.f, 40.f});
  // Qualified because both using-directives bring in a BlobShadow: this is the component, while
  // render::BlobShadow is the entry in the frame.
  engine::BlobShadow& s = boss.add<engine::BlobShadow>();
  s.radius = 0.5f;
  s.darkness = 0.4f;
  s.groundHeight = 0.f;

  RenderFrame standing = build();
  ASSERT_EQ(standing.shadows.size(), 1u);
  EXPECT_TRUE(nearlyEqual(standing.shadows[0].center, {1.f, 0.f, 40.f}));
  EXPECT_NEAR(standing.shadows[0].radius, 1.5f, 1e-4f);  // scaled with the boss
  EXPECT_NEAR(standing.shadows[0].color.a, 0.4f, 1e-5f);

  boss.transform().setPosition({1.f, 2.f, 40.f});
  RenderFrame jumping = build();
  ASSERT_EQ(jumping.shadows.size(), 1u);
  // The shadow stays at groundHeight instead of rising with the boss; height shows as a smaller
  // and fainter blob.
  EXPECT_FLOAT_EQ(jumping.shadows[0].center.y, 0.f);
  EXPECT_LT(jumping.shadows[0].radius, standing.shadows[0].radius);
  EXPECT_LT(jumping.shadows[0].color.a, standing.shadows[0].color.a);

  boss.transform().setPosition({1.f, -5.f, 40.f});  // fell off the track
  EXPECT_TRUE(build().shadows.empty());
}

TEST_F(WorldFrameTest, LiveParticlesAreDrawnAsTheyAre) {
  Object& fx = engine.createObject("Sparks");
  fx.setActive(false);
  particles::ParticleSystem& p = fx.add<particles::ParticleSystem>();
  p.burst = 5;
  // With no steady emission the burst is the one source of particles. The frame is compared with
  // the system's own list, so the test needs no knowledge of where particles fly.
  p.rate = 0.f;
  fx.setActive(true);
  p.play();
  p.simulate(0.1f);
  RenderFrame f = build();
  ASSERT_EQ(f.particles.size(), p.particles().size());
  ASSERT_FALSE(f.particles.empty());
  EXPECT_TRUE(nearlyEqual(f.particles[2].position, p.particles()[2].position));
  EXPECT_FLOAT_EQ(f.particles[2].size, p.particles()[2].size);
}

// A frame holds what the camera can see: meshes and shadows behind it, off to a side or past
// the fog's end are left out, and a long floor that reaches into view stays.
TEST_F(WorldFrameTest, MeshesAndShadowsTheCameraCannotSeeAreLeftOut) {
  makeCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  RenderSettings& look = engine.createObject("Look").add<RenderSettings>();
  look.fog = true;
  look.fogStart = 20.f;
  look.fogEnd = 80.f;
  struct Placed {
    const char* name;
    Vec3 at;
    Vec3 scale;
    bool kept;
  };
  // The camera sits at the origin looking along +z. "Far Left" is about 76 degrees off that axis,
  // and the two fog cases lie on either side of fogEnd at 80. The floor's centre is 50 behind the
  // camera, yet its length of 200 brings it into view, so culling has to go by extent and not by
  // centre.
  const std::vector<Placed> placed = {
      {"Ahead", {0.f, 0.f, 10.f}, Vec3::one(), true},
      {"Behind", {0.f, 0.f, -10.f}, Vec3::one(), false},
      {"Far Left", {-40.f, 0.f, 10.f}, Vec3::one(), false},
      {"In The Fog", {0.f, 0.f, 70.f}, Vec3::one(), true},
      {"Past The Fog", {0.f, 0.f, 90.f}, Vec3::one(), false},
      {"Long Floor", {0.f, -2.f, -50.f}, {6.f, 1.f, 200.f}, true},
  };
  for (const Placed& p : placed) {
    Object& o = engine.createObject(p.name);
    o.transform().setPosition(p.at);
    o.transform().setLocalScale(p.scale);
    makeMesh(o, "box");
    if (p.scale == Vec3::one()) o.add<engine::BlobShadow>();  // things standing on the ground
  }
  RenderFrame f = build();
  // Depth stands in for the object's name. "Ahead" and "Far Left" share z = 10, so a wrongly kept
  // "Far Left" shows as an extra 10. Expected are 10, 70, -50 for the meshes, in creation order,
  // and 10, 70 for the shadows, as the floor has none.
  std::vector<float> keptZ, shadowZ;
  for (const MeshDraw& m : f.meshes) keptZ.push_back(translationOf(m.model).z);
  for (const render::BlobShadow& b : f.shadows) shadowZ.push_back(b.center.z);
  std::vector<float> want, wantShadows;
  for (const Placed& p : placed)
    if (p.kept) {
      want.push_back(p.at.z);
      if (p.scale == Vec3::one()) wantShadows.push_back(p.at.z);
    }
  EXPECT_EQ(keptZ, want);
  EXPECT_EQ(shadowZ, wantShadows);
}

// On a 540 x 960 screen (scale 0.5) the overlay's reference pixels, mapped back to the
// screen, land on the element's own screen rectangle, which is also where it takes touches.
TEST_F(WorldFrameTest, OverlayElementsLandOnTheirLayoutRectangles) {
  Object& canvasObject = engine.createObject("Canvas");
  canvasObject.add<ui::Canvas>();
  // Anchored to the top right corner of the 1080 x 1920 reference, the badge is centred at (960,
  // 1830). At scale 0.5 it covers 80 x 50 screen pixels.
  ui::Image& badge = makeElement<ui::Image>(canvasObject.transform(), "Badge", {1.f, 1.f}, {-120.f, -90.f}, {160.f, 100.f});
  badge.setSprite("circle");
  badge.setColor({1.f, 0.8f, 0.1f, 0.5f});
  ui::Text& title = makeElement<ui::Text>(canvasObject.transform(), "Title", {0.5f, 0.5f}, {0.f, 300.f}, {600.f, 120.f});
  title.setText("LEVEL 3");
  title.setFontSize(64.f);
  title.setAlignment(ui::TextAlignment::UpperLeft);
  title.setBold(true);

  RenderFrame f = build();
  ASSERT_EQ(f.overlay.size(), 2u);
  CanvasScaling scaling = CanvasScaling::fit(540, 960);
  // Both corners go through toScreen with the item's own anchor, since a reference rectangle gives
  // a screen position only together with that anchor.
  auto onScreen = [&](const Rect& r, Vec2 anchor) {
    Vec2 lo = scaling.toScreen({r.x, r.y}, anchor), hi = scaling.toScreen({r.x + r.width, r.y + r.height}, anchor);
    return ui::ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  };
  const OverlayRect& rect = std::get<OverlayRect>(f.overlay[0]);
  ui::ScreenRect want = *ui::screenRectOf(badge.object());
  ui::ScreenRect got = onScreen(rect.rect, rect.anchor);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
  EXPECT_EQ(rect.shape, OverlayShape::Ellipse);
  EXPECT_FLOAT_EQ(rect.color.a, 0.5f);

  const OverlayText& text = std::get<OverlayText>(f.overlay[1]);
  EXPECT_EQ(text.text, "LEVEL 3");
  EXPECT_FLOAT_EQ(text.pixelSize, 64.f);  // reference pixels: the renderer scales them
  // The single UpperLeft setting is split into a horizontal and a vertical alignment in the frame.
  EXPECT_EQ(text.align, TextAlign::Left);
  EXPECT_EQ(text.verticalAlign, VerticalAlign::Top);
  EXPECT_TRUE(text.bold);
  got = onScreen(text.rect, text.anchor);
  want = *ui::screenRectOf(title.object());
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_GT(text.effect.outlineWidth, 0.f);  // a light text gets its outline
}

TEST_F(WorldFrameTest, CanvasesDrawInSortingOrderAndHiddenOnesNotAtAll) {
  // Created first but sorted last, so drawing in creation order would put red before blue and fail
  // the checks below.
  Object& top = engine.createObject("Top");
  top.add<ui::Canvas>().sortingOrder = 10;
  makeElement<ui::Image>(top.transform(), "Shield", {0.5f, 0.5f}, {}, {50.f, 50.f}).setColor({1.f, 0.f, 0.f, 1.f});
  Object& low = engine.createObject("Low");
  low.add<ui::Canvas>().sortingOrder = 0;
  makeElement<ui::Image>(low.transform(), "Panel", {0.5f, 0.5f}, {}, {50.f, 50.f}).setColor({0.f, 0.f, 1.f, 1.f});
  Object& off = engine.createObject("Off");
  // The image below stays active and enabled; the disabled canvas alone has to hide it.
  off.add<ui::Canvas>().setEnabled(false);
  makeElement<ui::Image>(off.transform(), "Gone", {0.5f, 0.5f}, {}, {50.f, 50.f});
  ui::Image& clear = makeElement<ui::Image>(low.transform(), "Clear", {0.5f, 0.5f}, {}, {50.f, 50.f});
  clear.setColor({1.f, 1.f, 1.f, 0.f});  // a faded-out shield draws nothing

  std::vector<OverlayRect> r = rects(build());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].color, (Color{0.f, 0.f, 1.f, 1.f}));
  EXPECT_EQ(r[1].color, (Color{1.f, 0.f, 0.f, 1.f}));
}

TEST_F(WorldFrameTest, ABarFillsFromItsLeftAndTheLoadingIconTurnsWithItsImage) {
  Object& canvasObject = engine.createObject("Canvas");
  canvasObject.add<ui::Canvas>();
  ui::Image& bar = makeElement<ui::Image>(canvasObject.transform(), "Bar", {0.5f, 0.5f}, {}, {400.f, 40.f});
  bar.setFillAmount(0.25f);
  RenderFrame f = build();
  ASSERT_EQ(f.overlay.size(), 1u);
  const Rect& filled = std::get<OverlayRect>(f.overlay[0]).rect;
  // A quarter of 400 is 100. Filling about the centre would move the left edge away from 340.
  EXPECT_NEAR(filled.width, 100.f, 1e-3f);
  EXPECT_NEAR(filled.x, 540.f - 200.f, 1e-3f);  // the left edge stays put

  // Switched off so that the rectangles collected next all belong to the icon.
  bar.object().setActive(false);
  ui::Image& icon = makeElement<ui::Image>(canvasObject.transform(), "Icon", {0.5f, 0.5f}, {}, {160.f, 160.f});
  icon.setSprite("icon:loading");
  std::vector<OverlayRect> upright = rects(build());
  ASSERT_GE(upright.size(), 6u);
  icon.transform().setLocalEulerAngles({0.f, 0.f, 90.f});
  std::vector<OverlayRect> turned = rects(build());
  ASSERT_EQ(turned.size(), upright.size());
  // The brightest dot starts straight above the centre and goes round with the image.
  Vec2 centre{540.f, 960.f};
  Vec2 a = upright[0].rect.center() - centre, b = turned[0].rect.center() - centre;
  EXPECT_NEAR(a.x, 0.f, 0.01f);
  EXPECT_GT(a.y, 40.f);
  // Same distance from the centre but well off to one side: the dot went round rather than being
  // drawn in place. The sign of x is left open.
  EXPECT_NEAR(b.length(), a.length(), 0.01f);
  EXPECT_GT(std::fabs(b.x), 40.f);
  EXPECT_GT(upright[0].color.a, upright.back().color.a);
}

// A world-space canvas on a character: its label faces the screen at the projected point,
// sized by distance; far canvases come before near ones; one behind the camera is left out.
TEST_F(WorldFrameTest, WorldSpaceLabelsSitOverTheirPointsFarOnesFirst) {
  engine::Camera& cam = makeCamera({0.f, 3.f, -6.f}, {15.f, 0.f, 0.f});
  auto makeLabel = [&](const std::string& name, Vec3 at, const std::string& caption) -> ui::Text& {
    Object& holder = engine.createObject(name);
    holder.transform().setPosition(at);
    return world_label::makePlate(engine, holder, caption);
  };
  // Created nearest first, the reverse of the expected drawing order, so the order has to come
  // from distance.
  makeLabel("Near", {0.f, 2.f, 5.f}, "Lv.3");
  makeLabel("Far", {1.f, 2.f, 30.f}, "Lv.20");
  makeLabel("Behind", {0.f, 2.f, -20.f}, "Lv.99");

  std::vector<OverlayText> t = texts(build());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "Lv.20");
  EXPECT_EQ(t[1].text, "Lv.3");
  CanvasScaling scaling = CanvasScaling::fit(540, 960);
  Vec3 nearPoint = cam.worldToScreenPoint({0.f, 2.f, 5.f});
  Vec2 centre = scaling.toScreen(t[1].rect.center(), t[1].anchor);
  EXPECT_NEAR(centre.x, nearPoint.x, 0.5f);
  EXPECT_NEAR(centre.y, nearPoint.y, 0.5f);
  // Along z the labels are 11 and 36 from the camera, a ratio above 3, so a factor of 2 leaves
  // room for the camera's tilt.
  EXPECT_GT(t[1].pixelSize, t[0].pixelSize * 2.f);  // the near one is much nearer

  // A canvas past the fog's end goes with what it labels; without fog it is drawn.
  makeLabel("Far Away", {0.f, 2.f, 70.f}, "Lv.40");
  EXPECT_EQ(texts(build()).size(), 3u);
  RenderSettings& look = engine.createObject("Look").add<RenderSettings>();
  look.fog = true;
  look.fogStart = 10.f;
  // "Far" is 36 ahead of the camera along z and stays; "Far Away" is 76 ahead, past the end at 50,
  // and goes.
  look.fogEnd = 50.f;
  t = texts(build());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "Lv.20");
  EXPECT_EQ(t[1].text, "Lv.3");
}

TEST_F(WorldFrameTest, TheLevelUpPopScalesRisesAndFadesItsLabel) {
  Object& canvasObject = engine.createObject("Canvas");
  canvasObject.add<ui::Canvas>();
  ui::Text& gain = makeElement<ui::Text>(canvasObject.transform(), "LvUp", {0.5f, 0.5f}, {}, {200.f, 80.f});
  gain.setText("+9");
  gain.setFontSize(50.f);
  // The animator sits on the text's own object, so the clip acts on the label itself. Until a
  // trigger is set the label is drawn at rest, which gives the size and height to compare with.
  animation::Animator& animator = makeAnimator(gain.object());

  OverlayText resting = texts(build()).at(0);
  animator.setTrigger("LvUp");
  animator.advance(0.15f);
  OverlayText popped = texts(build()).at(0);
  EXPECT_GT(popped.pixelSize, resting.pixelSize * 1.2f);
  EXPECT_GT(popped.rect.center().y, resting.rect.center().y);
  animator.advance(2.f);  // past its end: held there, invisible
  // A fully faded label is left out of the overlay instead of being listed with zero alpha.
  EXPECT_TRUE(texts(build()).empty());
}

}  // namespace
