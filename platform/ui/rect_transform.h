// RectTransform: the anchored rectangle of a user-interface object, in its parent's rectangle.
//
// Values are in the local units of the parent, which are reference pixels under a screen
// overlay canvas (canvas.h):
//   anchorMin, anchorMax  corners of the anchor box, as fractions (0..1) of the parent's
//                         rectangle; equal values pin a point, different ones stretch
//   pivot                 the point of the own rectangle (fractions of its size) that sits at
//                         the transform's local position, and about which it turns and scales
//   anchoredPosition      the pivot's offset from the anchor reference point (the anchor box
//                         point at `pivot`)
//   sizeDelta             the size minus the anchor box's size (the size itself when the
//                         anchors meet)
//
// The transform's local position is the truth for where the object is: code may move it freely
// (a label following a 3D object writes its world position). The authored anchoredPosition is
// applied to the transform's x and y once, at creation (the z is kept). After that, when the
// parent's rectangle changes size (a new screen size), the object is shifted so that its
// anchoredPosition stays the same, which keeps corner-anchored elements in their corners. A
// new parent (re-parenting) is taken as it comes, without shifting.
//
// UI elements (Image, Text, Button) add a RectTransform to their object at creation when it has
// none. An object under a canvas without one lays out as if it stretched over its parent.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/math/vec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace engine::ui {

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  static void declareFields(FieldList<RectTransform>& f) {
    f.add("anchorMin", &RectTransform::anchorMin_);
    f.add("anchorMax", &RectTransform::anchorMax_);
    f.add("pivot", &RectTransform::pivot_);
    f.add("anchoredPosition", &RectTransform::anchoredPosition_);
    f.add("sizeDelta", &RectTransform::sizeDelta_);
  }

  void onCreate() override { layout(); }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Where the pivot is now, relative to the anchor reference point (follows the transform).
  Vec2 anchoredPosition();
  void setAnchoredPosition(Vec2 position);
  void setAnchors(Vec2 anchorMin, Vec2 anchorMax);
  void setPivot(Vec2 pivot);
  void setSizeDelta(Vec2 sizeDelta);

  // The rectangle in the object's own local units (pivot at the origin).
  LocalRect rect() const;
  Vec2 size() const { return rect().size; }

  // Applies the anchored position at the first call and follows parent resizes afterwards;
  // every layout query calls it, so callers rarely need to.
  void layout();
  // Adds a rectangle to an object that was placed by its transform alone: the object keeps its
  // place, which becomes its anchored position.
  static RectTransform& addKeepingPlace(Object& object);

 private:
  Vec2 anchorReference(ObjectId parent) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.f, 100.f};

  bool laidOut_ = false;
  bool keepPlace_ = false;  // the first layout adopts the transform's place
  ObjectId lastParent_{};
  Vec2 lastReference_{};
};

}  // namespace engine::ui
