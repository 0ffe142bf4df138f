/*
 * Builds one frame description from the loaded scenes. The camera is placed first, then a
 * depth-first walk fills the meshes, blob shadows and particles and finds the first light and
 * render settings, from which the lighting, fog and clear colour are taken. Only then can the
 * lists be cut to what the camera and fog let through, and the interface goes in last because it
 * reads that same camera and fog. Given a SceneCulling, the walk skips unseen children of wide
 * objects by last frame's fog and is repeated in full when the fog's reach turns out to differ.
 */
#include "platform/render/world_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/render/canvas_scaling.h"
#include "platform/render/pose.h"
#include "platform/render/projection.h"
#include "platform/render/render_components.h"
#include "platform/render/scene_culling.h"
#include "platform/render/view_volume.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace engine::render {
namespace {

using animation::Animator;

// Without a state the clip counts as one second long and not looping.
ClipTime clipTimeOf(const Animator& a) {
  ClipTime t;
  const animation::AnimatorState* s = a.state();
  t.seconds = a.stateTime();
  t.normalized = a.normalizedTime();
  t.length = s ? s->length : 1.f;
  t.loops = a.loopCount();
  t.looping = s && s->loop;
  return t;
}

// The animator's clip, when it is one the renderer poses; None otherwise.
ClipKind playingClip(const Animator& a) {
  // A disabled animator gives None, yet both callers still stop at it and look no further for
  // another one.
  if (!a.enabled() || !a.state()) return ClipKind::None;
  return clipKindFromName(a.clipName());
}

// The matrix is stored column first: columns 0 to 2 are the axes with their scale, column 3 is the
// position.
Vec3 columnOf(const Mat4& m, int c) { return {m.m[c][0], m.m[c][1], m.m[c][2]}; }

// Walks the loaded scenes depth first, carrying each object's drawn placement (with the poses
// of the animators above it) and its authored one.
class SceneWalker {
 public:
  // With `culling`, the children of wide objects whose spheres the camera cannot see are not
  // walked (what they hold would all be culled).
  SceneWalker(const Engine& engine, RenderFrame& frame, SceneCulling* culling = nullptr)
      : engine_(engine), frame_(frame), culling_(culling) {
    // Read once, so every spin of the walk is turned to the same moment.
    gameTime_ = engine.time().time;
  }

  // Roots start from identity placements and no punch. The order of the scenes and their roots
  // also decides which light and settings are met first.
  void walkAll() {
    for (std::size_t i = 0; i < engine_.loadedSceneCount(); ++i) {
      const Scene* scene = engine_.loadedSceneAt(i);
      if (!scene) continue;
      for (ObjectId id : scene->roots)
        if (Object* o = engine_.object(id)) walk(*o, Mat4::identity(), Mat4::identity(), Vec3{});
    }
  }

  // The first enabled one the walk meets, a parent's before its children's; null when there is
  // none. The walker does not own it.
  const Light* light = nullptr;
  const RenderSettings* settings = nullptr;

 private:
  // An object that is inactive or about to be destroyed hides its whole subtree. The posed
  // placement carries spins and body poses down to the children, while the raw one holds only the
  // authored transforms.
  void walk(const Object& o, const Mat4& parentPosed, const Mat4& parentRaw, Vec3 punch) {
    if (!o.activeSelf() || o.isMarkedForDestruction()) return;
    const Transform& t = o.transform();
    const Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    const Mat4 raw = parentRaw * local;
    Mat4 posed = parentPosed * local;

    const std::vector<ComponentId>& ids = o.componentIds();
    // Spins go on before the animator's pose, so the pose acts inside the turned axes. Several
    // spins on one object add up in component order, and the raw placement stays unturned.
    for (ComponentId id : ids) {
      Component* c = engine_.component(id);
      if (c && c->typeName() == Spin::kTypeName && c->enabled())
        posed = posed * Mat4::rotation(Quat::euler(turnedBy(static_cast<const Spin*>(c)->speed)));
    }
    // Only the object's first animator counts. If it plays no body clip, the placement is left
    // alone and a punch handed down from above stays in force.
    for (ComponentId id : ids) {
      Component* c = engine_.component(id);
      if (!c || c->typeName() != Animator::kTypeName) continue;
      const auto* animator = static_cast<const Animator*>(c);
      ClipKind clip = playingClip(*animator);
      if (clip == ClipKind::None || isInterfaceClip(clip)) break;
      BodyPose pose = bodyPose(clip, clipTimeOf(*animator));
      // Multiplying on the right makes the offset, turn and scale act in the object's own axes;
      // the children inherit them through the posed placement.
      posed = posed * Mat4::trs(pose.offset, Quat::euler(pose.eulerDegrees), pose.scale);
      // The nearest animator decides the punch of the gloves below it.
      punch = posed.transformDirection({0.f, 0.f, pose.punch});
      break;
    }

    // A second pass, made once the placement is final, so a mesh listed before its object's
    // animator or spin is still drawn posed.
    for (ComponentId id : ids) {
      Component* c = engine_.component(id);
      if (!c || !c->enabled() || c->isMarkedForDestruction()) continue;
      std::string_view type = c->typeName();
      if (type == MeshRenderer::kTypeName) {
        addMesh(*static_cast<const MeshRenderer*>(c), posed, raw, punch);
      } else if (type == engine::BlobShadow::kTypeName) {
        addShadow(*static_cast<const engine::BlobShadow*>(c), posed, raw);
      } else if (type == particles::ParticleSystem::kTypeName) {
        // Particle positions are copied without the object's placement, so moving or posing the
        // object here does not shift them.
        for (const particles::Particle& p : static_cast<const particles::ParticleSystem*>(c)->particles())
          frame_.particles.push_back({.position = p.position, .size = p.size, .color = p.color});
      } else if (type == Light::kTypeName) {
        if (!light) light = static_cast<const Light*>(c);
      } else if (type == RenderSettings::kTypeName) {
        if (!settings) settings = static_cast<const RenderSettings*>(c);
      }
    }

    const std::vector<ObjectId>& children = t.childIds();
    // The kept spheres are worked out from an unposed parent and know nothing of a punch coming
    // from above, so both must be absent before they may be used. An object with 64 children
    // qualifies; one with 63 is walked in full.
    if (culling_ && children.size() >= SceneCulling::kWideParent && punch == Vec3{} && samePlacement(posed, raw)) {
      // Nested wide objects append to this same list, which may move its storage, so it is read by
      // index and not by iterator. If this level holds positions 0 to 2, a deeper one starts at 3
      // and cuts back to 3 before returning, which leaves this loop's end unchanged.
      std::vector<std::uint32_t>& seen = culling_->positions;
      const std::size_t begin = seen.size();
      culling_->visible(engine_, o, posed, seen);
      for (std::size_t i = begin; i < seen.size(); ++i)
        if (Object* co = engine_.object(children[seen[i]])) walk(*co, posed, raw, punch);
      seen.resize(begin);
      return;
    }
    for (ObjectId child : children)
      if (Object* co = engine_.object(child)) walk(*co, posed, raw, punch);
  }

  // The angles a spin of `speed` degrees per second has turned by now, folded into one turn
  // so that they keep their precision in a long run.
  Vec3 turnedBy(Vec3 speed) const {
    // The product is taken in double and narrowed only after folding: 90 degrees a second after
    // 3601 seconds is 324090, which folds to 90. The sign is kept, so -450 becomes -90.
    const double t = gameTime_;
    return {static_cast<float>(std::fmod(speed.x * t, 360.0)), static_cast<float>(std::fmod(speed.y * t, 360.0)),
            static_cast<float>(std::fmod(speed.z * t, 360.0))};
  }

  void addMesh(const MeshRenderer& r, const Mat4& posed, const Mat4& raw, Vec3 punch) {
    std::optional<MeshKind> kind = r.kind();
    // A renderer without a known mesh, or fully transparent, adds nothing.
    if (!kind || r.color.a <= 0.f) return;
    MeshDraw m;
    m.mesh = *kind;
    // Pose "none" drops every spin and body pose on the object and above it; the renderer's own
    // spin below still applies.
    m.model = r.pose == "none" ? raw : posed;
    if (r.spin != Vec3{}) m.model = m.model * Mat4::rotation(Quat::euler(turnedBy(r.spin)));
    // The punch is a world-space vector, so it is applied on the left; on the right it would be
    // turned and scaled by the glove's own placement.
    if (r.pose == "glove" && punch != Vec3{}) m.model = Mat4::translation(punch) * m.model;
    m.color = r.color;
    m.unlit = r.unlit;
    m.doubleSided = r.doubleSided;
    frame_.meshes.push_back(m);
  }

  void addShadow(const engine::BlobShadow& s, const Mat4& posed, const Mat4& raw) {
    // The shadow follows the posed position, so it slides along and changes size with a jump or a
    // lunge.
    Vec3 at = columnOf(posed, 3);
    float height = at.y - s.groundHeight;
    if (height < -0.3f) return;  // fell below the ground it lies on
    // Sized by the object's authored scale across the ground, so a big boss casts a big shadow.
    float across = std::max(columnOf(raw, 0).length(), columnOf(raw, 2).length());
    // On the ground lift is 1, at height 2 it is 0.5, and from 2.6 up it stays at 0.35. It shrinks
    // and fades the shadow together: at height 2 the radius is 0.6 + 0.4 * 0.5 = 0.8 of full size,
    // and it never exceeds full size.
    float lift = std::clamp(1.f - std::max(height, 0.f) / 4.f, 0.35f, 1.f);
    render::BlobShadow b;
    b.center = {at.x, s.groundHeight, at.z};
    b.radius = s.radius * across * (0.6f + 0.4f * lift);
    b.color = s.color.withAlpha(std::clamp(s.darkness, 0.f, 1.f) * lift);
    b.softness = s.softness;
    frame_.shadows.push_back(b);
  }

  const Engine& engine_;
  RenderFrame& frame_;
  SceneCulling* culling_;
  double gameTime_ = 0.0;
};

// Leaves out what the camera cannot see, keeping the order of what stays. Particles are few
// and short-lived; they are all kept.
template <typename T, typename Sees>
void keepSeen(std::vector<T>& items, Sees sees) {
  // remove_if moves the kept items forward in their order, and erase drops the leftover tail.
  items.erase(std::remove_if(items.begin(), items.end(), [&](const T& item) { return !sees(item); }), items.end());
}

// Needed after a culled walk too: a wide object's child is kept when the sphere round its whole
// subtree is seen, though single meshes in it may lie outside. The frame's camera and fog must be
// final by now.
void cullUnseen(RenderFrame& frame) {
  const ViewVolume volume = ViewVolume::of(frame.camera, frame.fog);
  keepSeen(frame.meshes, [&](const MeshDraw& m) {
    // Column 3 of the model is the mesh's origin, the point its bounding radius is measured from.
    return volume.seesSphere({m.model.m[3][0], m.model.m[3][1], m.model.m[3][2]}, boundingRadius(m.mesh, m.model));
  });
  keepSeen(frame.shadows, [&](const render::BlobShadow& s) { return volume.seesSphere(s.center, s.radius); });
}

// ---- the user interface ----

struct ElementPlace {
  Vec2 center;        // screen pixels
  float width = 0.f;  // screen pixels, along the element's own axes
  float height = 0.f;
  float rotation = 0.f;       // degrees, counter-clockwise
  // Stays 0 for an element without size, and text is then not drawn.
  float pixelsPerUnit = 0.f;  // screen pixels per local unit of the element
  // Comes from the interface pose and multiplies the graphic's own alpha.
  float alpha = 1.f;
};

// Positive angles turn x towards y: (1, 0) by 90 degrees gives (0, 1).
Vec2 rotated(Vec2 v, float degrees) {
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The interface pose of the nearest animator on the element or above it, up to its canvas.
InterfacePose interfacePoseOf(const Engine& engine, const Object& element) {
  for (const Object* o = &element; o;) {
    for (ComponentId id : o->componentIds()) {
      Component* c = engine.component(id);
      if (!c || c->typeName() != Animator::kTypeName) continue;
      const auto* a = static_cast<const Animator*>(c);
      ClipKind clip = playingClip(*a);
      // The nearest animator ends the search even when it plays no interface clip; the element
      // then gets the identity pose and animators further up are not asked.
      return isInterfaceClip(clip) ? interfacePose(clip, clipTimeOf(*a)) : InterfacePose{};
    }
    // Tested after the components, so an animator on the canvas itself still counts while those
    // above it do not.
    if (o->get<ui::Canvas>()) break;
    Transform* p = o->transform().parent();
    o = p ? &p->object() : nullptr;
  }
  return {};
}

ElementPlace placeOf(const Engine& engine, const ui::GraphicItem& item) {
  const ui::ScreenQuad& q = item.quad;
  ElementPlace p;
  p.center = q.center();
  // Corner 0 to 1 runs along the width and 0 to 3 along the height, so these lengths hold for a
  // rotated element too.
  p.width = (q.corners[1] - q.corners[0]).length();
  p.height = (q.corners[3] - q.corners[0]).length();
  p.rotation = q.rotationDegrees();
  ui::LocalRect local = ui::localRectOf(item.graphic->object());
  // An element 200 units wide that covers 300 pixels gives 1.5. The height stands in when the
  // width is zero.
  if (local.size.x > 0.f)
    p.pixelsPerUnit = p.width / local.size.x;
  else if (local.size.y > 0.f)
    p.pixelsPerUnit = p.height / local.size.y;
  InterfacePose pose = interfacePoseOf(engine, item.graphic->object());
  if (!pose.isIdentity()) {
    // The offset is in the element's units and turned with it: 10 units at 1.5 pixels each move it
    // 15 pixels. This must come before pixelsPerUnit takes the pose's scale, or the scale would
    // stretch the offset as well.
    p.center = p.center + rotated(pose.offset * p.pixelsPerUnit, p.rotation);
    p.width *= pose.scale;
    p.height *= pose.scale;
    p.pixelsPerUnit *= pose.scale;
    p.alpha = pose.alpha;
  }
  return p;
}

// The alignments are numbered in rows of three, so the remainder gives the column and, in
// verticalOf, the quotient gives the row: value 5 is right (5 % 3 = 2) and middle (5 / 3 = 1).
TextAlign horizontalOf(ui::TextAlignment a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return TextAlign::Left;
    case 2: return TextAlign::Right;
    default: return TextAlign::Center;
  }
}

VerticalAlign verticalOf(ui::TextAlignment a) {
  switch (static_cast<int>(a) / 3) {
    case 0: return VerticalAlign::Top;
    case 2: return VerticalAlign::Bottom;
    default: return VerticalAlign::Middle;
  }
}

// Appends overlay entries in the order it is called, which is the order they cover one another,
// turning screen pixels into reference pixels on the way.
class OverlayBuilder {
 public:
  OverlayBuilder(RenderFrame& frame, float scale) : frame_(frame), scale_(scale) {}

  void image(const ui::Image& image, const ElementPlace& p) {
    Color color = image.color();
    color.a *= p.alpha;
    if (color.a <= 0.f || p.width <= 0.f || p.height <= 0.f) return;
    const std::string& sprite = image.sprite();
    // Taken before the fill is applied, so the loading icon ignores its fill amount.
    if (sprite == "icon:loading") return spinner(color, p);

    float width = p.width, fill = image.fillAmount();
    Vec2 center = p.center;
    if (fill < 1.f) {
      // Bars fill from their left edge.
      width = p.width * fill;
      // Half the lost width, along the element's own axis, keeps the left edge in place: 200 wide
      // at a fill of 0.25 becomes 50 and moves 75 to the left, so the edge stays 100 from the old
      // centre.
      center = center - rotated({(p.width - width) * 0.5f, 0.f}, p.rotation);
      if (width <= 0.f) return;
    }
    OverlayRect r;
    r.rect = toReference(center, width, p.height);
    r.color = color;
    r.rotationDegrees = p.rotation;
    r.anchor = {0.f, 0.f};
    // A sprite name that matches none of these leaves a plain rectangle in the image's colour.
    if (sprite == "circle") {
      r.shape = OverlayShape::Ellipse;
    } else if (sprite == "rounded") {
      // Measured on the shorter side, so a 100 by 40 panel gets corners of 12 at either
      // orientation.
      r.cornerRadius = std::min(r.rect.width, r.rect.height) * 0.3f;
    } else if (sprite.rfind("icon:", 0) == 0) {
      // Icons without a drawing of their own are round badges with a rim.
      r.shape = OverlayShape::Ellipse;
      r.outlineWidth = std::min(r.rect.width, r.rect.height) * 0.09f;
      r.outlineColor = {color.r * 0.7f, color.g * 0.62f, color.b * 0.5f, color.a};
    }
    frame_.overlay.push_back(r);
  }

  void text(const ui::Text& text, const ElementPlace& p) {
    if (text.text().empty() || p.pixelsPerUnit <= 0.f) return;
    Color color = text.color();
    color.a *= p.alpha;
    // Font units to screen pixels to reference pixels: size 40 at 1.5 pixels per unit and a scale
    // of 2 gives 30. A pose's scale is already in pixelsPerUnit, so the letters grow with their
    // element.
    float size = text.fontSize() * p.pixelsPerUnit / scale_;
    if (color.a <= 0.f || size < 2.f) return;  // nothing would be readable
    OverlayText t;
    t.text = text.text();
    t.rect = toReference(p.center, p.width, p.height);
    t.pixelSize = size;
    t.color = color;
    t.align = horizontalOf(text.alignment());
    t.verticalAlign = verticalOf(text.alignment());
    t.wrap = text.wrap();
    t.bold = text.bold();
    t.richText = text.richText();
    // Passed the faded colour, so the outline and shadow fade together with the letters.
    t.effect = interfaceTextEffect(color, size);
    t.anchor = {0.f, 0.f};
    frame_.overlay.push_back(std::move(t));
  }

 private:
  // Screen pixels to reference pixels, anchored at the corner (scale only, no spare room).
  Rect toReference(Vec2 center, float width, float height) const {
    // Turns a centre into a corner: at scale 2, a 200 by 100 element centred on (400, 300) becomes
    // 100 by 50 at (150, 125). The scale is above zero because addInterface returns early
    // otherwise.
    float w = width / scale_, h = height / scale_;
    return {center.x / scale_ - w * 0.5f, center.y / scale_ - h * 0.5f, w, h};
  }

  // The loading icon: a ring of dots fading round the circle; turning the image turns it.
  void spinner(Color color, const ElementPlace& p) {
    constexpr int kDots = 8;
    float size = std::min(p.width, p.height);
    float ring = size * 0.38f, dot = size * 0.2f;
    for (int i = 0; i < kDots; ++i) {
      // Unrotated, the first dot is at the top and the rest follow clockwise, 45 degrees apart.
      // The last one has 0.58 of the first one's size and an eighth of its alpha.
      float angle = p.rotation + 90.f - 360.f * static_cast<float>(i) / kDots;
      Vec2 at = p.center + rotated({ring, 0.f}, angle);
      float d = dot * (1.f - 0.06f * static_cast<float>(i));
      OverlayRect r;
      r.rect = toReference(at, d, d);
      r.shape = OverlayShape::Ellipse;
      r.color = color.withAlpha(color.a * (1.f - static_cast<float>(i) / kDots));
      r.anchor = {0.f, 0.f};
      frame_.overlay.push_back(r);
    }
  }

  RenderFrame& frame_;
  float scale_;
};

void addInterface(const Engine& engine, RenderFrame& frame, SceneCulling* culling) {
  const float scale = CanvasScaling::fit(frame.screenWidth, frame.screenHeight).scale;
  if (scale <= 0.f) return;
  // The canvases stand while the engine's structure does; a draw step that keeps them across
  // frames spares the find, which walks every object of a level with many labels.
  std::vector<ui::Canvas*> found;
  std::vector<ui::Canvas*>* canvases = culling ? &culling->canvases : &found;
  // The kept list is found again only when the structure version has moved. The version is stored
  // beside it at once, since the pointers are good only for the structure they were found in.
  if (!culling || culling->canvasesVersion != engine.structureVersion()) {
    engine.findAll<ui::Canvas>(*canvases, false);
    if (culling) culling->canvasesVersion = engine.structureVersion();
  }
  // A world-space canvas past the fog's end goes with what it labels, which the fog has hidden:
  // it is left out before it is laid out.
  const float fogEnd = frame.fog.enabled && frame.fog.end > 0.f ? frame.fog.end : 0.f;
  const Vec3 eye = frame.camera.position;
  std::vector<ui::GraphicItem> fresh;
  std::vector<ui::GraphicItem>& items = culling ? culling->shown : fresh;
  ui::shownGraphics(
      engine, *canvases,
      [fogEnd, eye](const ui::Canvas& root) {
        // A world canvas is judged by its origin alone, not its extent; screen overlays are kept
        // at any distance.
        return root.isScreenOverlay() || fogEnd <= 0.f || (root.transform().position() - eye).lengthSquared() <= fogEnd * fogEnd;
      },
      items);

  // World-space canvases come first in the list; they are drawn far ones first so that a near
  // label covers a far one, keeping each canvas's own order inside it.
  struct Group {
    float depth;
    std::size_t begin, end;
  };
  std::vector<Group> worldGroups;
  // Starts at the end of the list, so without any overlay item the last loop below draws nothing.
  std::size_t firstOverlay = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].overlay) {
      firstOverlay = i;
      break;
    }
    // Neighbouring items of one root canvas form a group: items A, A, B and then an overlay give
    // the ranges [0, 2) and [2, 3), with the overlay starting at 3.
    if (worldGroups.empty() || items[worldGroups.back().begin].rootCanvas != items[i].rootCanvas) {
      worldGroups.push_back({viewDepth(frame.camera, items[i].rootCanvas->transform().position()), i, i + 1});
    } else {
      worldGroups.back().end = i + 1;
    }
  }
  // Stable, so canvases at equal depth keep their order in the list and do not swap from frame to
  // frame.
  std::stable_sort(worldGroups.begin(), worldGroups.end(), [](const Group& a, const Group& b) { return a.depth > b.depth; });

  OverlayBuilder out(frame, scale);
  // Graphics other than images and texts draw nothing here.
  auto emit = [&](const ui::GraphicItem& item) {
    if (!item.onScreen) return;
    ElementPlace place = placeOf(engine, item);
    if (item.graphic->typeName() == ui::Image::kTypeName)
      out.image(*static_cast<const ui::Image*>(item.graphic), place);
    else if (item.graphic->typeName() == ui::Text::kTypeName)
      out.text(*static_cast<const ui::Text*>(item.graphic), place);
  };
  for (const Group& g : worldGroups)
    for (std::size_t i = g.begin; i < g.end; ++i) emit(items[i]);
  for (std::size_t i = firstOverlay; i < items.size(); ++i) emit(items[i]);
}

}  // namespace

TextEffect interfaceTextEffect(Color color, float pixelSize) {
  float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
  // Dark text gets neither outline nor shadow. By these weights pure green (0.587) counts as
  // bright and pure red (0.299) as dark.
  if (luminance <= 0.5f) return {.outlineColor = Color::clear(), .outlineWidth = 0.f, .shadowColor = Color::clear()};
  TextEffect e;
  e.outlineColor = {0.1f, 0.08f, 0.2f, 0.9f * color.a};
  // Size 48 gives 2.88; the limits take hold below 25 and above 100.
  e.outlineWidth = std::clamp(pixelSize * 0.06f, 1.5f, 6.f);
  e.shadowColor = {0.f, 0.f, 0.f, 0.3f * color.a};
  // Negative y is down.
  e.shadowOffset = {0.f, -std::max(1.5f, pixelSize * 0.05f)};
  return e;
}

namespace {

void placeCamera(RenderFrame& frame, const engine::Camera* camera) {
  // A height of zero counts as 1, so the aspect never divides by zero.
  const float aspect = static_cast<float>(frame.screenWidth) / static_cast<float>(std::max(frame.screenHeight, 1));
  if (camera) {
    frame.camera.view = camera->viewMatrix();
    // The clamp keeps the angle off 0 and 180 degrees, where a perspective projection breaks down.
    frame.camera.projection = Mat4::perspective(std::clamp(camera->fieldOfView, 0.01f, 179.99f), aspect,
                                                camera->nearClipPlane, camera->farClipPlane);
    frame.camera.position = camera->transform().position();
  } else {
    frame.camera.view = Mat4::identity();
    frame.camera.projection = Mat4::perspective(60.f, aspect, 0.3f, 1000.f);
    frame.camera.position = {};
  }
}

void takeLightAndSettings(RenderFrame& frame, const SceneWalker& walker, const engine::Camera* camera) {
  // The lighting and fog start from their defaults each time, because the frame is reused and
  // would otherwise keep the values of a light or settings now gone.
  frame.lighting = Lighting{};
  if (walker.light) {
    frame.lighting.direction = walker.light->transform().forward();
    frame.lighting.color = walker.light->color;
    frame.lighting.intensity = walker.light->intensity;
  }
  frame.fog = Fog{};
  if (const RenderSettings* s = walker.settings) {
    frame.lighting.ambientSky = s->skyAmbient;
    frame.lighting.ambientGround = s->groundAmbient;
    frame.fog = {.enabled = s->fog, .color = s->fogColor, .start = s->fogStart, .end = s->fogEnd};
    frame.clearColor = s->clearColor;
  } else {
    frame.clearColor = camera ? camera->backgroundColor : RenderFrame{}.clearColor;
  }
}

// The colour is left out because it does not change what can be seen. The start counts, since
// ViewVolume applies no fog limit when the end lies before it.
bool sameReach(const Fog& a, const Fog& b) { return a.enabled == b.enabled && a.start == b.start && a.end == b.end; }

void build(const Engine& engine, RenderFrame& frame, const WorldFrameOptions& options, SceneCulling* culling) {
  frame.clearLists();
  frame.screenWidth = options.screenWidth > 0 ? options.screenWidth : Screen::width();
  frame.screenHeight = options.screenHeight > 0 ? options.screenHeight : Screen::height();
  const engine::Camera* camera = engine::Camera::main();
  placeCamera(frame, camera);

  bool culled = false;
  if (culling) {
    // Runs even when there is no fog to cull by yet, so that the engine's change lists are read in
    // every drawn frame.
    culling->beginFrame(engine);
    if (culling->hasLastFog) {
      // The fog is known once the walk has found the settings: cull by last frame's, and walk
      // again without culling in the frame it changes.
      culling->look(frame.camera, culling->lastFog);
      SceneWalker walker(engine, frame, culling);
      walker.walkAll();
      takeLightAndSettings(frame, walker, camera);
      culled = sameReach(frame.fog, culling->lastFog);
      // The repeated walk adds everything again, so the lists of the first one must go or its
      // items would be drawn twice.
      if (!culled) frame.clearLists();
    }
  }
  if (!culled) {
    // Taken in the first frame, after a change of fog, and whenever no culling is given. A fresh
    // walker finds the light and settings anew.
    SceneWalker walker(engine, frame);
    walker.walkAll();
    takeLightAndSettings(frame, walker, camera);
  }
  if (culling) {
    // Stored after either walk, so a changed fog costs the extra walk in one frame only.
    culling->lastFog = frame.fog;
    culling->hasLastFog = true;
  }
  cullUnseen(frame);

  addInterface(engine, frame, culling);
}

}  // namespace

void buildWorldFrame(const Engine& engine, RenderFrame& frame, const WorldFrameOptions& options) {
  build(engine, frame, options, nullptr);
}

// Pass the same culling object each frame: what it keeps from one frame is what spares work in the
// next.
void buildWorldFrame(const Engine& engine, RenderFrame& frame, const WorldFrameOptions& options, SceneCulling& culling) {
  build(engine, frame, options, &culling);
}

}  // namespace engine::render
