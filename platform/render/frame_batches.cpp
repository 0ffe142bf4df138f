#include "platform/render/frame_batches.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/canvas_scaling.h"
#include "platform/render/projection.h"
#include "platform/render/shaped_meshes.h"
#include "platform/render/text_layout.h"

namespace engine::render {
namespace {

// Shapes are drawn one pixel larger than they are so that their anti-aliased edge, which
// the fragment stage fades over a pixel, is not cut off by the quad.
constexpr float kEdgeMargin = 1.f;
constexpr float kParticleSoftness = 0.5f;
// Shadows float a little over the ground so they do not flicker against it.
constexpr float kShadowLift = 0.02f;
constexpr float kHuge = 1e30f;

void pushQuad(std::vector<UiVertex>& out, const UiVertex corners[4]) { out.insert(out.end(), corners, corners + 4); }

// Appends the layers of one laid-out text: drop shadow, outline, fill, all glyphs of a layer
// before the next, so an outline never covers the fill of the glyph beside it.
// place maps a layout point to screen pixels: screen = point * scale + offset.
void pushText(std::vector<UiVertex>& out, int& glyphCount, const TextLayout& layout, const FontAtlas& atlas,
              float scale, Vec2 offset, const TextEffect& effect) {
  struct Layer {
    Vec2 shift;
    float expand;
    bool useColor;
    Color color;
  };
  Layer layers[3];
  int layerCount = 0;
  float outline = std::max(0.f, effect.outlineWidth) * scale;
  bool hasShadow = (effect.shadowOffset.x != 0.f || effect.shadowOffset.y != 0.f) && effect.shadowColor.a > 0.f;
  if (hasShadow) layers[layerCount++] = {effect.shadowOffset * scale, outline, true, effect.shadowColor};
  if (outline > 0.f && effect.outlineColor.a > 0.f) layers[layerCount++] = {{0.f, 0.f}, outline, true, effect.outlineColor};
  layers[layerCount++] = {{0.f, 0.f}, 0.f, false, {}};

  for (int l = 0; l < layerCount; ++l) {
    const Layer& layer = layers[l];
    for (const GlyphQuad& q : layout.quads) {
      float pixelsPerAtlas = q.pixelsPerAtlasPixel * scale;
      // A texel step of 1/255 is 128/distanceRange of an atlas pixel's distance.
      float valueToPixels = pixelsPerAtlas * 255.f * atlas.distanceRange / 128.f;
      float maxExpand = std::max(0.f, atlas.distanceRange * pixelsPerAtlas - 1.f);
      Color color = layer.useColor ? layer.color.withAlpha(layer.color.a * q.color.a) : q.color;
      float x0 = q.x0 * scale + offset.x + layer.shift.x, x1 = q.x1 * scale + offset.x + layer.shift.x;
      float y0 = q.y0 * scale + offset.y + layer.shift.y, y1 = q.y1 * scale + offset.y + layer.shift.y;
      UiVertex v;
      v.color = color;
      v.params[0] = kUiGlyph;
      v.params[1] = valueToPixels;
      v.params[2] = std::min(layer.expand, maxExpand);
      UiVertex corners[4] = {v, v, v, v};
      corners[0].x = x0; corners[0].y = y0; corners[0].u = q.u0; corners[0].v = q.v1;
      corners[1].x = x1; corners[1].y = y0; corners[1].u = q.u1; corners[1].v = q.v1;
      corners[2].x = x0; corners[2].y = y1; corners[2].u = q.u0; corners[2].v = q.v0;
      corners[3].x = x1; corners[3].y = y1; corners[3].u = q.u1; corners[3].v = q.v0;
      pushQuad(out, corners);
      ++glyphCount;
    }
  }
}

void pushRect(std::vector<UiVertex>& out, const OverlayRect& r, const CanvasScaling& canvas) {
  Vec2 center = canvas.toScreen(r.rect.center(), r.anchor);
  float hw = std::fabs(r.rect.width) * 0.5f * canvas.scale, hh = std::fabs(r.rect.height) * 0.5f * canvas.scale;
  if (hw <= 0.f || hh <= 0.f || (r.color.a <= 0.f && (r.outlineWidth <= 0.f || r.outlineColor.a <= 0.f))) return;
  float radius = r.shape == OverlayShape::Rectangle ? std::clamp(r.cornerRadius * canvas.scale, 0.f, std::min(hw, hh)) : 0.f;
  float angle = r.rotationDegrees * kDegToRad;
  float c = std::cos(angle), s = std::sin(angle);
  UiVertex v;
  v.color = r.color;
  v.params[0] = kUiShape;
  v.params[1] = hw;
  v.params[2] = hh;
  v.params[3] = radius;
  v.extra[0] = std::max(0.f, r.outlineWidth) * canvas.scale;
  v.extra[1] = r.shape == OverlayShape::Ellipse ? 1.f : 0.f;
  v.outlineColor = r.outlineColor;
  UiVertex corners[4] = {v, v, v, v};
  const float lx[4] = {-1.f, 1.f, -1.f, 1.f}, ly[4] = {-1.f, -1.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    float px = lx[i] * (hw + kEdgeMargin), py = ly[i] * (hh + kEdgeMargin);
    corners[i].u = px;
    corners[i].v = py;
    corners[i].x = center.x + px * c - py * s;
    corners[i].y = center.y + px * s + py * c;
  }
  pushQuad(out, corners);
}

bool mirrors(const Mat4& a) {
  float det = a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[2][1] * a.m[1][2]) -
              a.m[1][0] * (a.m[0][1] * a.m[2][2] - a.m[2][1] * a.m[0][2]) +
              a.m[2][0] * (a.m[0][1] * a.m[1][2] - a.m[1][1] * a.m[0][2]);
  return det < 0.f;
}

// The detail level of a mesh as this frame's camera sees it.
std::uint8_t detailOf(const MeshDraw& m, const Camera& camera, int screenHeight) {
  if (meshDetailLevelFor(m.mesh, 0.f, 1) == 0) return 0;  // one cut only
  const float depth = viewDepth(camera, {m.model.m[3][0], m.model.m[3][1], m.model.m[3][2]});
  if (depth <= 1e-3f) return static_cast<std::uint8_t>(meshDetailLevelFor(m.mesh, kHuge, screenHeight));
  auto axis = [&](int c) { return Vec3{m.model.m[c][0], m.model.m[c][1], m.model.m[c][2]}.length(); };
  // Half the mesh's width across its widest axis: the curve's radius as drawn.
  const float radius = 0.5f * std::max({axis(0), axis(1), axis(2)});
  const float pixels = radius * std::fabs(camera.projection.m[1][1]) * 0.5f * static_cast<float>(screenHeight) / depth;
  return static_cast<std::uint8_t>(meshDetailLevelFor(m.mesh, pixels, screenHeight));
}

// Appends the instances of `order` to `out`, merging neighbours that can share a draw.
void appendRuns(const RenderFrame& frame, const std::vector<std::uint32_t>& order, const std::vector<std::uint8_t>& details,
                std::vector<MeshInstance>& instances, std::vector<MeshRun>& runs) {
  for (std::uint32_t index : order) {
    const MeshDraw& m = frame.meshes[index];
    const bool mirrored = mirrors(m.model);
    const std::uint8_t detail = details[index];
    MeshInstance inst;
    std::copy(m.model.data(), m.model.data() + 16, inst.model);
    normalMatrixOf(m.model, inst.normal);
    inst.color = m.color;
    inst.unlit = m.unlit ? 1.f : 0.f;
    const auto at = static_cast<std::uint32_t>(instances.size());
    instances.push_back(inst);
    if (!runs.empty()) {
      MeshRun& last = runs.back();
      if (last.mesh == m.mesh && last.detail == detail && last.doubleSided == m.doubleSided && last.mirrored == mirrored &&
          last.first + last.count == at) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({m.mesh, detail, m.doubleSided, mirrored, at, 1});
  }
}

void pushSprite(std::vector<SpriteVertex>& out, Vec3 center, Vec3 axisX, Vec3 axisY, const Color& color, float softness) {
  const float lx[4] = {-1.f, 1.f, -1.f, 1.f}, ly[4] = {-1.f, -1.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i)
    out.push_back({center + axisX * lx[i] + axisY * ly[i], lx[i], ly[i], color, softness});
}

}  // namespace

MeshDetail meshDetailAt(int level) {
  switch (level) {
    case 1: return {.segments = 16, .rings = 8};
    case 2: return {.segments = 10, .rings = 6};
    case 3: return {.segments = 6, .rings = 4};
    case 4: return {.segments = 4, .rings = 3};
    default: return {};
  }
}

namespace {

// The primitive a curved kind is cut from, and the first level it is drawn at.
struct CurvedKind {
  MeshKind primitive;
  int firstLevel;
};
std::optional<CurvedKind> curvedKindOf(MeshKind mesh) {
  switch (mesh) {
    case MeshKind::Sphere:
    case MeshKind::Capsule:
    case MeshKind::Cylinder: return CurvedKind{mesh, 0};
    case MeshKind::LowSphere: return CurvedKind{MeshKind::Sphere, 1};
    case MeshKind::LowCapsule: return CurvedKind{MeshKind::Capsule, 1};
    case MeshKind::LowCylinder: return CurvedKind{MeshKind::Cylinder, 1};
    case MeshKind::Cone: return CurvedKind{MeshKind::Cone, 1};
    default: return std::nullopt;
  }
}

}  // namespace

MeshData buildMeshAtDetail(MeshKind mesh, int level) {
  const std::optional<CurvedKind> curved = curvedKindOf(mesh);
  if (!curved) return buildMesh(mesh);
  const MeshDetail cut = meshDetailAt(std::clamp(level, curved->firstLevel, kMeshDetailLevels - 1));
  return curved->primitive == MeshKind::Cone ? buildCone(cut.segments) : buildMesh(curved->primitive, cut);
}

int meshDetailLevelFor(MeshKind mesh, float radiusPixels, int screenHeight) {
  const std::optional<CurvedKind> curved = curvedKindOf(mesh);
  if (!curved) return 0;
  // Thresholds as fractions of the screen's height, 3%, 1%, 0.36% and 0.18% (58, 19, 7 and 3.4
  // pixels of 1920): under them 16, 10, 6 and 4 segments stray from the circle by under a pixel.
  const float h = static_cast<float>(std::max(screenHeight, 1));
  const int level = radiusPixels < 0.0018f * h   ? 4
                    : radiusPixels < 0.0036f * h ? 3
                    : radiusPixels < 0.01f * h   ? 2
                    : radiusPixels < 0.03f * h   ? 1
                                                 : 0;
  return std::max(level, curved->firstLevel);
}

void normalMatrixOf(const Mat4& model, float out[9]) {
  // a[c][r]: column c, row r of the upper 3 x 3.
  auto a = [&](int c, int r) { return model.m[c][r]; };
  float cof[3][3];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      int c1 = (c + 1) % 3, c2 = (c + 2) % 3, r1 = (r + 1) % 3, r2 = (r + 2) % 3;
      cof[c][r] = a(c1, r1) * a(c2, r2) - a(c1, r2) * a(c2, r1);
    }
  // The cofactor matrix is det * inverse-transpose; a negative determinant would turn the
  // normals inwards, so its sign is taken out.
  float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
  float sign = det < 0.f ? -1.f : 1.f;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = cof[c][r] * sign;
}

void FrameBatches::build(const RenderFrame& frame, const FontAtlas* atlas, int screenWidth, int screenHeight) {
  opaqueMeshes.clear();
  transparentMeshes.clear();
  shadows.clear();
  particles.clear();
  ui.clear();
  labelsDrawn = 0;
  glyphQuads = 0;
  const Camera& camera = frame.camera;

  // Meshes: transparent ones by the depth of their origin, far first; equal depths keep
  // frame order so that layered decals stay stable from frame to frame.
  // Sorted with their index as the last key, the same order a stable sort gives, without the
  // buffer a stable sort takes for itself each frame.
  std::vector<std::pair<float, std::uint32_t>>& byDepth = byDepth_;
  byDepth.clear();
  const auto farFirst = [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; };
  for (std::uint32_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& m = frame.meshes[i];
    if (m.color.a <= 0.f) continue;
    if (m.color.a < 1.f)
      byDepth.push_back({viewDepth(camera, {m.model.m[3][0], m.model.m[3][1], m.model.m[3][2]}), i});
    else
      opaqueMeshes.push_back(i);
  }
  std::sort(byDepth.begin(), byDepth.end(), farFirst);
  for (const auto& [depth, index] : byDepth) transparentMeshes.push_back(index);

  instances.clear();
  opaqueRuns.clear();
  transparentRuns.clear();
  std::vector<std::uint32_t>& grouped = grouped_;
  grouped.assign(opaqueMeshes.begin(), opaqueMeshes.end());
  auto key = [&](std::uint32_t i) {
    const MeshDraw& m = frame.meshes[i];
    return static_cast<int>(m.mesh) * 4 + (m.doubleSided ? 2 : 0) + (mirrors(m.model) ? 1 : 0);
  };
  details_.resize(frame.meshes.size());
  for (std::uint32_t i = 0; i < frame.meshes.size(); ++i) details_[i] = detailOf(frame.meshes[i], camera, screenHeight);
  std::sort(grouped.begin(), grouped.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return details_[a] != details_[b] ? details_[a] < details_[b] : a < b;
  });
  appendRuns(frame, grouped, details_, instances, opaqueRuns);
  appendRuns(frame, transparentMeshes, details_, instances, transparentRuns);

  for (const BlobShadow& s : frame.shadows) {
    if (s.radius <= 0.f || s.color.a <= 0.f) continue;
    Vec3 center = s.center + Vec3{0.f, kShadowLift, 0.f};
    pushSprite(shadows, center, {s.radius, 0.f, 0.f}, {0.f, 0.f, s.radius}, s.color, std::clamp(s.softness, 0.f, 1.f));
  }

  // Particles face the camera: their corners run along the camera's own right and up axes,
  // which are the first two rows of the view matrix's rotation.
  const Mat4& v = camera.view;
  Vec3 right = Vec3{v.m[0][0], v.m[1][0], v.m[2][0]}.normalized();
  Vec3 up = Vec3{v.m[0][1], v.m[1][1], v.m[2][1]}.normalized();
  byDepth.clear();
  for (std::uint32_t i = 0; i < frame.particles.size(); ++i)
    if (frame.particles[i].size > 0.f && frame.particles[i].color.a > 0.f)
      byDepth.push_back({viewDepth(camera, frame.particles[i].position), i});
  std::sort(byDepth.begin(), byDepth.end(), farFirst);
  for (const auto& [depth, index] : byDepth) {
    const Particle& p = frame.particles[index];
    float half = p.size * 0.5f;
    pushSprite(particles, p.position, right * half, up * half, p.color, kParticleSoftness);
  }

  CanvasScaling canvas = CanvasScaling::fit(screenWidth, screenHeight);

  // Labels: far ones first so that nearer labels overlap them.
  if (atlas) {
    struct Placed {
      float depth;
      Vec2 point;
      const WorldLabel* label;
    };
    std::vector<Placed> placed;
    for (const WorldLabel& l : frame.labels) {
      Vec3 s = projectToScreen(camera, screenWidth, screenHeight, l.position);
      if (s.z <= 0.f || l.text.empty() || l.scale <= 0.f) continue;
      placed.push_back({s.z, {s.x + l.screenOffset.x * canvas.scale, s.y + l.screenOffset.y * canvas.scale}, &l});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (const Placed& p : placed) {
      // Laid out in reference pixels around the origin, then scaled onto the screen point.
      TextLayoutOptions options;
      options.pixelSize = p.label->pixelSize;
      options.color = p.label->color;
      options.align = TextAlign::Center;
      options.verticalAlign = VerticalAlign::Middle;
      TextLayout layout = layoutText(*atlas, p.label->text, options);
      pushText(ui, glyphQuads, layout, *atlas, canvas.scale * p.label->scale, p.point, p.label->effect);
      ++labelsDrawn;
    }
  }

  for (const OverlayItem& item : frame.overlay) {
    if (const auto* rect = std::get_if<OverlayRect>(&item)) {
      pushRect(ui, *rect, canvas);
    } else if (const auto* text = std::get_if<OverlayText>(&item); text && atlas) {
      TextLayoutOptions options;
      options.pixelSize = text->pixelSize;
      options.color = text->color;
      options.box = text->rect;
      options.align = text->align;
      options.verticalAlign = text->verticalAlign;
      options.wrap = text->wrap;
      options.bold = text->bold;
      options.richText = text->richText;
      TextLayout layout = layoutText(*atlas, text->text, options);
      Vec2 offset{canvas.spare.x * text->anchor.x, canvas.spare.y * text->anchor.y};
      pushText(ui, glyphQuads, layout, *atlas, canvas.scale, offset, text->effect);
    }
  }
}

}  // namespace engine::render
