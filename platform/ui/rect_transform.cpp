/*
 * Turns anchors, pivot and size delta into a rectangle and keeps the local position in step with
 * the parent's rectangle. The first layout() applies or adopts a position; later calls add only
 * the movement of the reference point. The position, anchor and pivot setters run it first,
 * because they build on the reference it records.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"

namespace engine::ui {

namespace {
Vec2 mix(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 xy(Vec3 v) { return {v.x, v.y}; }
ObjectId parentIdOf(const Object& o) {
  Transform* p = o.transform().parent();
  return p ? p->object().id() : ObjectId{};
}
}  // namespace

LocalRect RectTransform::rect() const {
  Vec2 parentSize{};
  if (Transform* p = transform().parent()) parentSize = localRectOf(p->object()).size;
  // With a parent 400 wide, anchors 0 and 1 and a delta of -20 give a width of 380. Without a
  // parent the size is the delta alone.
  Vec2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {{-pivot_.x * size.x, -pivot_.y * size.y}, size};
}

Vec2 RectTransform::anchorReference(ObjectId parentId) const {
  Object* parent = engine().object(parentId);
  if (!parent) return {};
  LocalRect pr = localRectOf(*parent);
  Vec2 lo{pr.min.x + anchorMin_.x * pr.size.x, pr.min.y + anchorMin_.y * pr.size.y};
  Vec2 hi{pr.min.x + anchorMax_.x * pr.size.x, pr.min.y + anchorMax_.y * pr.size.y};
  return mix(lo, hi, pivot_);
}

void RectTransform::layout() {
  Object& self = object();
  // The root canvas places itself on the screen; its rectangle is not an anchored one.
  if (self.get<Canvas>() && rootCanvasOf(self) == self.get<Canvas>()) return;
  Transform& t = self.transform();
  const ObjectId parent = parentIdOf(self);
  const Vec2 ref = anchorReference(parent);
  Vec3 lp = t.localPosition();
  // The transform is left untouched here; the end of the method derives the anchored position from
  // it.
  if (!laidOut_ && keepPlace_) {
    laidOut_ = true;
  } else if (!laidOut_) {
    lp.x = ref.x + anchoredPosition_.x;
    lp.y = ref.y + anchoredPosition_.y;
    t.setLocalPosition(lp);
    laidOut_ = true;
  } else if (parent == lastParent_ && !(ref == lastReference_)) {
    // Adding the difference preserves moves made by other code. For a right-anchored element, a
    // centred parent growing from 400 to 600 wide moves the reference from 200 to 300, so x grows
    // by 100.
    lp.x += ref.x - lastReference_.x;
    lp.y += ref.y - lastReference_.y;
    t.setLocalPosition(lp);
  }
  lastParent_ = parent;
  lastReference_ = ref;
  // Keep the authored value current, so a copy of this object starts where it is now.
  anchoredPosition_ = xy(t.localPosition()) - ref;
}

RectTransform& RectTransform::addKeepingPlace(Object& object) {
  auto made = std::make_unique<RectTransform>();
  // Set before the component is added, so that it already holds at the first layout().
  made->keepPlace_ = true;
  return static_cast<RectTransform&>(object.engine().addComponent(object, std::move(made)));
}

Vec2 RectTransform::anchoredPosition() {
  layout();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
  layout();
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  lp.x = lastReference_.x + position.x;
  lp.y = lastReference_.y + position.y;
  t.setLocalPosition(lp);
  anchoredPosition_ = position;
}

void RectTransform::setAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  // The anchored position stays; the object moves with its new anchor point.
  const Vec2 ap = anchoredPosition();
  // The old anchored position must be read before this, as it is measured from the old anchors.
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  setAnchoredPosition(ap);
}

void RectTransform::setPivot(Vec2 pivot) {
  const Vec2 ap = anchoredPosition();
  pivot_ = pivot;
  setAnchoredPosition(ap);
}

// The reference point does not depend on the own size, so no move is needed; rect() reads the new
// value at its next call.
void RectTransform::setSizeDelta(Vec2 sizeDelta) { sizeDelta_ = sizeDelta; }

}  // namespace engine::ui
