// Layout queries for user-interface objects: which canvas an object is on, its rectangle, and
// where that rectangle is on the screen.
//
// Screen positions are pixels from the bottom-left corner of the real screen. For an object
// on a screen-overlay canvas they come straight from its world transform (world units are
// screen pixels there, see canvas.h); for a world-space canvas through the main camera
// (platform/camera/camera.h), and none without one or for a corner behind it. Every query lays
// the object and its ancestors out first (RectTransform::layout), so answers are current even
// in the frame in which an object was made or the screen changed size.
//
// The queries read the running engine's objects; they keep nothing, and a pointer they return
// is valid for the current frame only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/math/vec.h"
#include "platform/ui/screen.h"

namespace engine {
class Object;
class Engine;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

// A rectangle in an object's local units: `min` is its bottom-left corner.
struct LocalRect {
  Vec2 min{};
  Vec2 size{};
  constexpr Vec2 max() const { return {min.x + size.x, min.y + size.y}; }
  constexpr Vec2 center() const { return {min.x + size.x * 0.5f, min.y + size.y * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= min.x + size.x && p.y >= min.y && p.y <= min.y + size.y; }
  constexpr bool operator==(const LocalRect&) const = default;
};

// The four corners on screen, in the order bottom-left, bottom-right, top-right, top-left of
// the local rectangle (a turned element gives a turned quad).
struct ScreenQuad {
  Vec2 corners[4];
  ScreenRect bounds() const;
  Vec2 center() const;
  // Counter-clockwise angle of the bottom edge, in degrees (0 for an unturned element).
  float rotationDegrees() const;
};

// The nearest canvas on the object or its ancestors (enabled or not), or none.
Canvas* canvasOf(const Object& object);
// The topmost canvas on the chain, which decides the render mode.
Canvas* rootCanvasOf(const Object& object);
// True when the object is active in its hierarchy, has a canvas, and every canvas on its chain
// is enabled.
bool isShownOnCanvas(const Object& object);

// The object's rectangle in its own local units: its RectTransform's, a canvas's own, or, for
// a plain object under a canvas, its parent's rectangle size centred on its origin.
LocalRect localRectOf(const Object& object);
// World positions of the rectangle's corners (same order as ScreenQuad).
void worldCornersOf(const Object& object, Vec3 out[4]);
std::optional<ScreenQuad> screenQuadOf(const Object& object);
std::optional<ScreenRect> screenRectOf(const Object& object);
// True when the screen point lies inside the object's rectangle (turns and scales included).
bool containsScreenPoint(const Object& object, Vec2 screenPoint);

// A graphic that is shown, with where it is drawn.
struct GraphicItem {
  Graphic* graphic = nullptr;
  Canvas* rootCanvas = nullptr;
  bool overlay = true;  // drawn on the screen overlay (else in the world)
  ScreenQuad quad{};    // valid when onScreen
  bool onScreen = false;
};

// Every shown, enabled graphic of the loaded scenes in draw order: root canvases by sorting
// order (ties in scene order), and inside a canvas depth first in sibling order, so that a
// later item draws over an earlier one. World-space canvases come first, overlays after.
std::vector<GraphicItem> shownGraphics(const Engine& engine, const std::function<bool(const Graphic& graphic)>& takes = {});
// The same, from `canvases` (what engine.findAll<Canvas>() gives, which a caller may keep while
// the engine's structure version stands), into `out`; a root canvas that `wanted` turns down is
// left out before anything on it is laid out. `wanted` is asked of every canvas before it is
// known to be a root, so it must judge by the canvas alone; an empty one takes every root.
// A graphic that `takes` turns down is left out before it is laid out (the hit test takes only
// those that take rays); an empty one takes every graphic.
void shownGraphics(const Engine& engine, const std::vector<Canvas*>& canvases,
                   const std::function<bool(const Canvas& root)>& wanted, std::vector<GraphicItem>& out,
                   const std::function<bool(const Graphic& graphic)>& takes = {});

}  // namespace engine::ui
