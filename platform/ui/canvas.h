// Canvas: the root of a tree of user-interface elements, drawn as a screen overlay or in the world.
//
// Coordinates of a screen-overlay canvas (the convention everything else relies on):
//   - the canvas keeps its own transform at position (width / 2, height / 2, 0) of the real
//     screen (engine::Screen), no rotation, and uniform scale k = canvasScaleFactor(); it
//     rewrites these at creation, every frame and at every layout query, so authored values are
//     overwritten and a new screen size is followed at once;
//   - hence the world units of everything under it are screen pixels from the bottom-left
//     corner: an element's world x, y IS its screen position, and code that writes a world
//     position (a label following a 3D object) places it on screen directly; world z is kept
//     but plays no part in drawing or hit tests;
//   - local units under it are reference pixels (1080 x 1920 authoring), because of the scale;
//   - the canvas's own rectangle, in its local units, is (width / k) x (height / k) centred on
//     its origin: at least the reference screen, plus the spare room of the longer axis.
// A world-space canvas keeps its authored transform; its rectangle is `size` (local units)
// centred on its origin, and its scale turns those units into world units.
//
// An element belongs to the nearest canvas on itself or its ancestors and is shown only while
// every canvas on that chain is enabled and the element's object is active in its hierarchy.
// Removing or disabling a canvas therefore hides what is under it. The root canvas (the
// topmost one on the chain) decides the render mode; `sortingOrder` orders root canvases
// (higher draws later, on top).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/vec.h"
#include "platform/ui/layout.h"

namespace engine::ui {

enum class RenderMode { ScreenOverlay = 0, WorldSpace = 1 };

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  RenderMode renderMode = RenderMode::ScreenOverlay;
  int sortingOrder = 0;
  Vec2 size{100.f, 100.f};  // world-space canvases only: the rectangle in local units

  static void declareFields(FieldList<Canvas>& f) {
    f.add("renderMode", &Canvas::renderMode);
    f.add("sortingOrder", &Canvas::sortingOrder);
    f.add("size", &Canvas::size);
  }

  void onCreate() override { placeOnScreen(); }
  // A world-space canvas has nothing to do each frame: it sleeps (Engine::sleep) until its
  // mode is changed through setRenderMode.
  void onUpdate() override;
  void setRenderMode(RenderMode mode);

  bool isScreenOverlay() const { return renderMode == RenderMode::ScreenOverlay; }
  // This canvas's rectangle in its local units (see above).
  LocalRect rect() const;
  // For a screen-overlay canvas, puts its transform where the convention above says; called at
  // creation, every frame, and by layout queries, so a change of screen size is seen at once.
  void placeOnScreen();
};

}  // namespace engine::ui
