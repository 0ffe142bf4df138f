#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

namespace {

// A canvas that is being removed counts as gone already, so what it carried disappears in the
// frame of the removal.
// The first T on the object that is not being removed, found without the list getAll makes:
// the draw step asks this of every canvas in sight each frame.
template <class T>
T* firstLive(const Object& o) {
  T* found = nullptr;
  o.forEachComponent<T>([&](T& c) {
    if (!found && !c.isMarkedForDestruction()) found = &c;
  });
  return found;
}

Canvas* liveCanvasOn(const Object& o) { return firstLive<Canvas>(o); }

RectTransform* rectOn(const Object& o) { return firstLive<RectTransform>(o); }

// Lays out the chain from the top down, so every ancestor is where its anchors put it.
void layoutChain(Object& o) {
  if (Transform* p = o.transform().parent()) layoutChain(p->object());
  if (RectTransform* r = rectOn(o)) r->layout();
}

float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

ScreenRect ScreenQuad::bounds() const {
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 ScreenQuad::center() const {
  return {(corners[0].x + corners[1].x + corners[2].x + corners[3].x) * 0.25f,
          (corners[0].y + corners[1].y + corners[2].y + corners[3].y) * 0.25f};
}

float ScreenQuad::rotationDegrees() const {
  Vec2 edge = corners[1] - corners[0];
  // An edge this short has no usable direction, so a collapsed element reports 0.
  if (edge.length() <= 1e-6f) return 0.f;
  return std::atan2(edge.y, edge.x) * kRadToDeg;
}

Canvas* canvasOf(const Object& object) {
  for (const Object* o = &object; o;) {
    if (Canvas* c = liveCanvasOn(*o)) return c;
    Transform* p = o->transform().parent();
    o = p ? &p->object() : nullptr;
  }
  return nullptr;
}

Canvas* rootCanvasOf(const Object& object) {
  Canvas* root = nullptr;
  for (const Object* o = &object; o;) {
    // Overwritten on the way up, so the last canvas met wins, where canvasOf() stops at the first.
    if (Canvas* c = liveCanvasOn(*o)) root = c;
    Transform* p = o->transform().parent();
    o = p ? &p->object() : nullptr;
  }
  return root;
}

bool isShownOnCanvas(const Object& object) {
  if (!object.activeInHierarchy()) return false;
  bool any = false;
  for (const Object* o = &object; o;) {
    if (Canvas* c = liveCanvasOn(*o)) {
      if (!c->enabled()) return false;
      any = true;
    }
    Transform* p = o->transform().parent();
    o = p ? &p->object() : nullptr;
  }
  return any;
}

LocalRect localRectOf(const Object& object) {
  // Only the root canvas uses its own rectangle; a nested one falls through to its RectTransform
  // or its parent's size.
  if (Canvas* c = liveCanvasOn(object); c && rootCanvasOf(object) == c) return c->rect();
  if (RectTransform* r = rectOn(object)) return r->rect();
  Transform* p = object.transform().parent();
  // Without a canvas above, the recursion below would have no rectangle to end on, so the answer
  // is empty.
  if (!p || !canvasOf(object)) return {};
  // A plain object under a canvas groups its children over the whole of its parent.
  Vec2 size = localRectOf(p->object()).size;
  // Centred on this object's origin whatever the parent's pivot: a 200 x 100 parent gives a
  // minimum of (-100, -50).
  return {{-size.x * 0.5f, -size.y * 0.5f}, size};
}

void worldCornersOf(const Object& object, Vec3 out[4]) {
  LocalRect r = localRectOf(object);
  const Vec2 lo = r.min, hi = r.max();
  const Transform& t = object.transform();
  out[0] = t.transformPoint({lo.x, lo.y, 0.f});
  out[1] = t.transformPoint({hi.x, lo.y, 0.f});
  out[2] = t.transformPoint({hi.x, hi.y, 0.f});
  out[3] = t.transformPoint({lo.x, hi.y, 0.f});
}

std::optional<ScreenQuad> screenQuadOf(const Object& object) {
  Canvas* root = rootCanvasOf(object);
  if (!root) return std::nullopt;
  Object& o = const_cast<Object&>(object);  // laying out moves transforms, not the object's identity
  // RectTransform::layout() skips the root canvas, so it is placed here; otherwise the corners
  // would use the scale of the previous screen size.
  if (root->isScreenOverlay()) root->placeOnScreen();
  layoutChain(o);
  Vec3 world[4];
  worldCornersOf(object, world);
  ScreenQuad q;
  if (root->isScreenOverlay()) {
    for (int i = 0; i < 4; ++i) q.corners[i] = {world[i].x, world[i].y};
    return q;
  }
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  for (int i = 0; i < 4; ++i) {
    const Vec3 s = camera->worldToScreenPoint(world[i]);
    // One corner behind the camera drops the whole quad, since its projection would not give a
    // usable shape.
    if (s.z <= 0.f) return std::nullopt;  // behind the camera: not on screen
    q.corners[i] = {s.x, s.y};
  }
  return q;
}

std::optional<ScreenRect> screenRectOf(const Object& object) {
  std::optional<ScreenQuad> q = screenQuadOf(object);
  if (!q) return std::nullopt;
  return q->bounds();
}

namespace {
bool quadContains(const ScreenQuad& q, Vec2 p) {
  // Twice the signed area: a collapsed quad (scaled to nothing) contains no point.
  float area = 0.f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) <= 1e-6f) return false;
  const float sign = area > 0.f ? 1.f : -1.f;  // a mirrored element winds the other way
  // The point must be on the inner side of all four edges; a cross product of zero, a point on an
  // edge, counts as inside. For a 10 x 10 square at the origin, (5, 5) gives 50 for each edge,
  // while (12, 5) gives -20 for the right one and is rejected.
  for (int i = 0; i < 4; ++i)
    if (cross(q.corners[i], q.corners[(i + 1) % 4], p) * sign < 0.f) return false;
  return true;
}
}  // namespace

bool containsScreenPoint(const Object& object, Vec2 screenPoint) {
  std::optional<ScreenQuad> q = screenQuadOf(object);
  return q && quadContains(*q, screenPoint);
}

std::vector<GraphicItem> shownGraphics(const Engine& engine, const std::function<bool(const Graphic& graphic)>& takes) {
  // The canvases come from the engine's index of components by type, in the depth-first order a
  // walk of every object would visit them: the hit test runs in every frame a finger is down, and
  // a level holds far more objects than canvases.
  std::vector<Canvas*> canvases;
  engine.findAll<Canvas>(canvases, false);
  std::vector<GraphicItem> out;
  shownGraphics(engine, canvases, {}, out, takes);
  return out;
}

void shownGraphics(const Engine& engine, const std::vector<Canvas*>& canvases,
                   const std::function<bool(const Canvas& root)>& wanted, std::vector<GraphicItem>& out,
                   const std::function<bool(const Graphic& graphic)>& takes) {
  out.clear();
  struct RootEntry {
    Canvas* canvas;
    std::size_t order;
  };
  std::vector<RootEntry> roots;
  for (Canvas* c : canvases) {
    const Object& o = c->object();
    // The caller's test first: it is cheaper than finding the root of a canvas it turns down.
    if ((!wanted || wanted(*c)) && liveCanvasOn(o) == c && rootCanvasOf(o) == c) roots.push_back({c, roots.size()});
  }
  std::stable_sort(roots.begin(), roots.end(), [](const RootEntry& a, const RootEntry& b) {
    const int la = a.canvas->isScreenOverlay() ? 1 : 0, lb = b.canvas->isScreenOverlay() ? 1 : 0;
    if (la != lb) return la < lb;
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });

  for (const RootEntry& root : roots) {
    Object& rootObject = root.canvas->object();
    if (!isShownOnCanvas(rootObject)) continue;
    // Depth first in sibling order; a disabled canvas inside hides its subtree. Laying out
    // changes no object's components or children, so their lists are read as they stand.
    auto walk = [&](auto& self, Object& o) -> void {
      if (!o.activeSelf()) return;
      if (Canvas* c = liveCanvasOn(o); c && !c->enabled()) return;
      o.forEachComponent<Graphic>([&](Graphic& g) {
        if (!g.enabled() || g.isMarkedForDestruction() || (takes && !takes(g))) return;
        GraphicItem item;
        item.graphic = &g;
        item.rootCanvas = root.canvas;
        item.overlay = root.canvas->isScreenOverlay();
        if (std::optional<ScreenQuad> q = screenQuadOf(o)) {
          item.quad = *q;
          item.onScreen = true;
        }
        out.push_back(item);
      });
      const std::vector<ObjectId>& children = o.transform().childIds();
      for (std::size_t i = 0; i < children.size(); ++i)
        if (Object* child = engine.object(children[i])) self(self, *child);
    };
    walk(walk, rootObject);
  }
}

}  // namespace engine::ui
