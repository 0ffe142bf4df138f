// The frame description: everything the renderer draws in one frame, as plain data.
//
// The engine fills one RenderFrame per frame (step 9 of the frame) from its scene and hands it
// to Renderer::draw. The renderer reads nothing else: it knows no scene objects, no components
// and keeps no reference into the frame after draw() returns. The frame may therefore be
// reused (cleared and refilled) by the caller every frame without reallocating.
//
// Coordinates:
//  - World space: left-handed, y up, z forward, units are world units.
//  - Screen pixels: from the bottom-left corner of the real screen.
//  - Reference pixels: from the bottom-left corner of the 1080 x 1920 reference screen. The
//    overlay and the world labels are authored in reference pixels; the renderer fits the
//    reference screen into the real one with scale = min(width / 1080, height / 1920) and
//    places each item by its anchor in the room left over (see canvas_scaling.h).
//
// Draw order: opaque meshes, blob shadows, transparent meshes (back to front), particles,
// world labels (far to near), overlay items (in list order, last on top).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace engine::render {

inline constexpr float kReferenceWidth = 1080.f;
inline constexpr float kReferenceHeight = 1920.f;

struct Camera {
  Mat4 view;        // world -> view (left-handed, looking along +z)
  Mat4 projection;  // view -> clip, depth in -1..1 (Mat4::perspective)
  Vec3 position;    // world position, used for fog distance and sorting
};

struct Lighting {
  // The direction the light travels (a sun shining down and forward is e.g. (0.3, -1, 0.5)).
  // Need not be normalised; a zero vector means no direct light.
  Vec3 direction{0.3f, -1.f, 0.4f};
  Color color = Color::white();
  float intensity = 1.f;
  // Ambient light from above and from below; surfaces blend between them by their normal's y.
  // Give both the same colour for flat ambient.
  Color ambientSky{0.45f, 0.5f, 0.6f, 1.f};
  Color ambientGround{0.3f, 0.28f, 0.25f, 1.f};
};

// Linear fog by distance from the camera: none up to start, full fog colour from end on.
struct Fog {
  bool enabled = false;
  Color color = Color::white();
  float start = 30.f;
  float end = 120.f;
};

// The six primitive meshes, in unit sizes: box 1 x 1 x 1 centred; sphere of diameter 1;
// capsule 2 high, diameter 1, along y; cylinder 2 high, diameter 1, along y; plane 10 x 10 in
// xz facing +y; quad 1 x 1 in xy facing -z. After them the shaped meshes (shaped_meshes.h).
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Quad, LowSphere, LowCapsule, LowCylinder, Cone };
inline constexpr int kMeshKindCount = 10;

struct MeshDraw {
  MeshKind mesh = MeshKind::Box;
  Mat4 model;                // object -> world; scale, rotation and translation as placed
  Color color = Color::white();  // alpha < 1 draws the mesh as transparent, sorted back to front
  bool unlit = false;        // colour as is, no light (fog still applies)
  bool doubleSided = false;  // draw back faces too (quads and planes seen from behind)
};

// A soft round dark disc lying flat on the ground at `center` (its y is the ground height),
// the cheap stand-in for a shadow under a character or an object.
struct BlobShadow {
  Vec3 center;
  float radius = 0.5f;     // world units
  Color color{0.05f, 0.05f, 0.12f, 0.35f};  // at the centre; alpha is the darkness
  float softness = 0.6f;   // fraction of the radius over which the edge fades, 0..1
};

// How a text is drawn around its glyphs. Widths are in the text's own pixels (reference
// pixels for labels and overlay texts). The outline can reach up to about a sixth of the
// text size; wider outlines are clamped.
struct TextEffect {
  Color outlineColor{0.f, 0.f, 0.f, 0.85f};
  float outlineWidth = 0.f;
  Color shadowColor{0.f, 0.f, 0.f, 0.4f};
  Vec2 shadowOffset{0.f, 0.f};  // zero: no shadow; (2, -2) drops it right and down
};

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A text that hovers over a world point, drawn flat on the screen (always facing the
// camera) centred on the projected point plus `screenOffset`. Nothing is drawn while the
// point is behind the camera.
struct WorldLabel {
  std::string text;  // rich text: <color=#RRGGBB>..</color>, <b>..</b>, <size=N>..</size>
  Vec3 position;
  float pixelSize = 48.f;    // reference pixels
  Color color = Color::white();
  TextEffect effect{.outlineWidth = 4.f};
  Vec2 screenOffset{0.f, 0.f};  // reference pixels
  float scale = 1.f;            // extra scale, e.g. a label that shrinks with distance
};

// A camera-facing soft round sprite of `size` world units across.
struct Particle {
  Vec3 position;
  float size = 0.2f;
  Color color = Color::white();
};

// A rectangle in reference pixels: (x, y) is its bottom-left corner.
struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

enum class OverlayShape { Rectangle, Ellipse };

// Where an overlay item sits when the real screen is wider or taller than the reference
// one: the spare room is shared out by the anchor. (0.5, 0.5) keeps the item where it is on
// the centred reference screen; (0.5, 1) keeps it at the same distance from the top edge;
// (0, 0) from the bottom-left corner.
inline constexpr Vec2 kAnchorCenter{0.5f, 0.5f};

// A filled shape: a panel, a button, an icon, a shield.
struct OverlayRect {
  Rect rect;
  Color color = Color::white();
  OverlayShape shape = OverlayShape::Rectangle;
  float cornerRadius = 0.f;     // reference pixels; rectangles only
  float rotationDegrees = 0.f;  // about the rect's centre, counter-clockwise on screen
  float outlineWidth = 0.f;     // reference pixels, drawn inside the edge
  Color outlineColor = Color::black();
  Vec2 anchor = kAnchorCenter;
};

// A text laid out in a rect.
struct OverlayText {
  std::string text;  // rich text, as for WorldLabel
  Rect rect;
  float pixelSize = 48.f;  // reference pixels
  Color color = Color::white();
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  bool wrap = false;  // break lines at spaces to fit the rect's width
  bool bold = false;      // the whole text bold (tags may still add bold runs)
  bool richText = true;   // false: tags are shown as written
  TextEffect effect;
  Vec2 anchor = kAnchorCenter;
};

using OverlayItem = std::variant<OverlayRect, OverlayText>;

struct RenderFrame {
  int screenWidth = 1080;  // pixels of the real screen (the drawable)
  int screenHeight = 1920;
  Color clearColor{0.55f, 0.8f, 0.95f, 1.f};
  Camera camera;
  Lighting lighting;
  Fog fog;
  std::vector<MeshDraw> meshes;
  std::vector<BlobShadow> shadows;
  std::vector<Particle> particles;
  std::vector<WorldLabel> labels;
  std::vector<OverlayItem> overlay;

  // Empties the lists but keeps their storage, so a frame can be refilled without allocating.
  void clearLists() {
    meshes.clear();
    shadows.clear();
    particles.clear();
    labels.clear();
    overlay.clear();
  }
};

}  // namespace engine::render
