#include "sample_scene.h"

#include <string>

#include "platform/math/mat4.h"
#include "platform/math/quat.h"

namespace sample {

using namespace engine;
using namespace engine::render;

namespace {

Color hex(std::uint32_t rgb) { return Color::fromRgba8((rgb << 8) | 0xffu); }

MeshDraw mesh(MeshKind kind, Vec3 position, Vec3 scale, Color color, Quat rotation = Quat::identity()) {
  MeshDraw m;
  m.mesh = kind;
  m.model = Mat4::trs(position, rotation, scale);
  m.color = color;
  return m;
}

// A character: a capsule body standing on the ground at (x, z), eyes, its shadow and its label.
void addCharacter(RenderFrame& f, Vec3 feet, float height, Color body, const std::string& label, bool glove) {
  float s = height / 2.f;
  f.meshes.push_back(mesh(MeshKind::Capsule, feet + Vec3{0.f, s, 0.f}, {s, s, s}, body));
  // Two eyes looking back at the camera (towards -z) make the capsule read as a figure.
  for (float side : {-1.f, 1.f}) {
    MeshDraw eye = mesh(MeshKind::Sphere, feet + Vec3{side * 0.16f * s, 1.55f * s, -0.42f * s}, Vec3::one() * 0.17f * s,
                        hex(0xffffff));
    f.meshes.push_back(eye);
    MeshDraw pupil = mesh(MeshKind::Sphere, feet + Vec3{side * 0.16f * s, 1.55f * s, -0.5f * s}, Vec3::one() * 0.08f * s,
                          hex(0x1d2033));
    pupil.unlit = true;
    f.meshes.push_back(pupil);
  }
  if (glove) f.meshes.push_back(mesh(MeshKind::Sphere, feet + Vec3{0.62f * s, 0.95f * s, -0.1f * s}, Vec3::one() * 0.55f * s,
                                      hex(0xff4d5e)));
  f.shadows.push_back({.center = feet, .radius = 0.75f * s, .color = {0.08f, 0.06f, 0.2f, 0.38f}, .softness = 0.7f});
  WorldLabel l;
  l.text = label;
  l.position = feet + Vec3{0.f, height + 0.55f, 0.f};
  l.pixelSize = 52.f;
  l.color = Color::white();
  l.effect.outlineWidth = 5.f;
  l.effect.outlineColor = {0.12f, 0.1f, 0.25f, 1.f};
  l.effect.shadowOffset = {0.f, -4.f};
  l.effect.shadowColor = {0.f, 0.f, 0.f, 0.35f};
  f.labels.push_back(l);
}

}  // namespace

SampleScene makeSampleScene(int screenWidth, int screenHeight) {
  SampleScene scene;
  RenderFrame& f = scene.frame;
  f.screenWidth = screenWidth;
  f.screenHeight = screenHeight;
  f.clearColor = hex(0x8fd8ff);

  Vec3 eye{0.f, 7.2f, -6.5f};
  Vec3 target{0.f, 0.5f, 9.f};
  Quat look = Quat::lookRotation((target - eye).normalized());
  f.camera.position = eye;
  f.camera.view = Mat4::trs(eye, look, Vec3::one()).inverse();
  f.camera.projection = Mat4::perspective(55.f, static_cast<float>(screenWidth) / static_cast<float>(screenHeight), 0.3f, 300.f);

  f.lighting.direction = {0.35f, -1.f, 0.45f};
  f.lighting.color = hex(0xfff4e0);
  f.lighting.intensity = 0.5f;
  f.lighting.ambientSky = hex(0xa3adc8);
  f.lighting.ambientGround = hex(0x7a6e78);
  f.fog = {.enabled = true, .color = f.clearColor, .start = 35.f, .end = 95.f};

  // Water far below the track.
  f.meshes.push_back(mesh(MeshKind::Plane, {0.f, -4.f, 60.f}, {30.f, 1.f, 30.f}, hex(0x49b6e0)));

  // The track: tiles along +z in two warm tones, with low walls on the sides.
  const Color tileA = hex(0xffe3a8), tileB = hex(0xffd27f);
  for (int i = 0; i < 14; ++i) {
    float z = 2.f + 6.f * static_cast<float>(i);
    f.meshes.push_back(mesh(MeshKind::Box, {0.f, -0.5f, z}, {6.f, 1.f, 6.f}, i % 2 ? tileB : tileA));
    for (float side : {-1.f, 1.f})
      f.meshes.push_back(mesh(MeshKind::Box, {side * 3.2f, -0.2f, z}, {0.4f, 1.2f, 6.f}, hex(0xf77fa8)));
  }
  scene.trackPoint = {-1.6f, 0.f, 5.5f};
  scene.trackColor = tileA;

  // The player with its glove, and enemies ahead.
  addCharacter(f, {0.f, 0.f, 2.5f}, 1.8f, hex(0x3d7bff), "Lv.<b>5</b>", true);
  addCharacter(f, {-1.5f, 0.f, 11.f}, 1.8f, hex(0xa64dff), "Lv.12", false);
  scene.labelPoint = f.labels.back().position;
  scene.labelColor = f.labels.back().color;
  addCharacter(f, {1.5f, 0.f, 17.f}, 1.8f, hex(0xff7a2e), "Lv.<color=#FFE14D>3</color>", false);
  addCharacter(f, {0.f, 0.f, 25.f}, 1.8f, hex(0xe8364f), "Lv.20", false);
  // The boss, far ahead on the goal platform.
  addCharacter(f, {0.f, 0.f, 62.f}, 5.f, hex(0x5b2a86), "<size=150%>Lv.80</size>", false);

  // A saw standing across the right lane: a thin disc on its edge, in a slot.
  Quat standing = Quat::euler(0.f, 90.f, 90.f);
  const Vec3 sawCentre{1.2f, 0.55f, 7.f};
  f.meshes.push_back(mesh(MeshKind::Cylinder, sawCentre, {1.5f, 0.06f, 1.5f}, hex(0xc9d1dc), standing));
  // Teeth round the rim: small boxes turned about the disc's axis.
  Vec3 axis = standing * Vec3::up(), rimStart = standing * Vec3::right();
  for (int k = 0; k < 16; ++k) {
    Quat turn = Quat::angleAxis(22.5f * static_cast<float>(k), axis);
    f.meshes.push_back(mesh(MeshKind::Box, sawCentre + (turn * rimStart) * 0.75f, {0.16f, 0.1f, 0.16f}, hex(0xaab3c0),
                            turn * standing * Quat::euler(0.f, 45.f, 0.f)));
  }
  f.meshes.push_back(mesh(MeshKind::Cylinder, sawCentre, {0.35f, 0.1f, 0.35f}, hex(0x5a6270), standing));
  f.meshes.push_back(mesh(MeshKind::Box, {1.2f, 0.005f, 7.f}, {0.14f, 0.01f, 1.9f}, hex(0x3a3f4a)));

  // Coins: gold discs turned towards the camera, with sparkles.
  for (int i = 0; i < 5; ++i) {
    Vec3 p{-1.4f, 0.7f, 5.f + 1.6f * static_cast<float>(i)};
    f.meshes.push_back(mesh(MeshKind::Cylinder, p, {0.5f, 0.05f, 0.5f}, hex(0xffc526), Quat::euler(90.f, 20.f, 0.f)));
    f.shadows.push_back({.center = {p.x, 0.f, p.z}, .radius = 0.22f, .color = {0.1f, 0.08f, 0.2f, 0.25f}, .softness = 0.8f});
    for (int k = 0; k < 3; ++k)
      f.particles.push_back({.position = p + Vec3{0.3f * static_cast<float>(k - 1), 0.45f + 0.1f * static_cast<float>(k), -0.2f},
                             .size = 0.18f,
                             .color = {1.f, 0.97f, 0.7f, 0.9f}});
  }

  // A glass gate across the track: transparent, sorted back to front with the others.
  MeshDraw gate = mesh(MeshKind::Box, {0.f, 1.2f, 20.f}, {6.f, 2.4f, 0.15f}, {0.45f, 0.9f, 1.f, 0.35f});
  f.meshes.push_back(gate);
  for (float side : {-1.f, 1.f})
    f.meshes.push_back(mesh(MeshKind::Box, {side * 3.1f, 1.3f, 20.f}, {0.3f, 2.6f, 0.3f}, hex(0x62d1ff)));

  // The overlay: coin counter at the top, level title, and the play button at the bottom.
  const Vec2 top{0.5f, 1.f}, bottom{0.5f, 0.f};
  f.overlay.push_back(OverlayRect{.rect = {690.f, 1740.f, 330.f, 110.f}, .color = {0.1f, 0.1f, 0.25f, 0.45f},
                                  .cornerRadius = 55.f, .anchor = top});
  f.overlay.push_back(OverlayRect{.rect = {708.f, 1752.f, 86.f, 86.f}, .color = hex(0xffc526),
                                  .shape = OverlayShape::Ellipse, .outlineWidth = 7.f, .outlineColor = hex(0xe08a00),
                                  .anchor = top});
  OverlayText counter;
  counter.text = "<b>1250</b>";
  counter.rect = {815.f, 1740.f, 190.f, 110.f};
  counter.pixelSize = 72.f;
  counter.align = TextAlign::Left;
  counter.effect = {.outlineColor = {0.1f, 0.08f, 0.2f, 1.f}, .outlineWidth = 4.f};
  counter.anchor = top;
  f.overlay.push_back(counter);
  OverlayText level;
  level.text = "<b>LEVEL 3</b>";
  level.rect = {60.f, 1745.f, 400.f, 100.f};
  level.align = TextAlign::Left;
  level.pixelSize = 64.f;
  level.effect = {.outlineColor = {0.1f, 0.08f, 0.2f, 1.f}, .outlineWidth = 5.f,
                  .shadowColor = {0.f, 0.f, 0.f, 0.3f}, .shadowOffset = {0.f, -5.f}};
  level.anchor = top;
  f.overlay.push_back(level);

  scene.buttonRect = {290.f, 170.f, 500.f, 160.f};
  scene.buttonAnchor = bottom;
  scene.buttonColor = hex(0x36c96b);
  // Drop shadow under the button, then the button and its text.
  f.overlay.push_back(OverlayRect{.rect = {290.f, 158.f, 500.f, 160.f}, .color = {0.05f, 0.2f, 0.1f, 0.5f},
                                  .cornerRadius = 48.f, .anchor = bottom});
  f.overlay.push_back(OverlayRect{.rect = scene.buttonRect, .color = scene.buttonColor, .cornerRadius = 48.f,
                                  .outlineWidth = 6.f, .outlineColor = hex(0x1f8f47), .anchor = bottom});
  OverlayText play;
  play.text = "<b>TAP TO PLAY</b>";
  play.rect = scene.buttonRect;
  play.pixelSize = 60.f;
  play.effect = {.outlineColor = hex(0x1a6e38), .outlineWidth = 3.f};
  play.anchor = bottom;
  f.overlay.push_back(play);
  OverlayText hint;
  hint.text = "Drag to steer  \xC3\x97 2";
  hint.rect = {140.f, 360.f, 800.f, 80.f};
  hint.pixelSize = 44.f;
  hint.color = {1.f, 1.f, 1.f, 0.95f};
  hint.effect = {.outlineColor = {0.1f, 0.08f, 0.2f, 0.8f}, .outlineWidth = 3.f};
  hint.anchor = bottom;
  f.overlay.push_back(hint);
  return scene;
}

}  // namespace sample
