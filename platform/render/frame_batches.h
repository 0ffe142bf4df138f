// Turns a RenderFrame into the vertex lists and draw orders a GPU backend uploads as they are.
//
// Everything that can be decided without a graphics API is decided here, so it can be
// tested without a GPU: which meshes are transparent and their back-to-front order, the
// camera-facing corners of particles, the ground quads of blob shadows, where labels land on
// the screen, how overlay items are scaled from the reference screen, and the layers of each
// text (drop shadow, outline, fill). The backend only uploads and draws.
//
// FrameBatches is reused from frame to frame: build() clears it and keeps its storage.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/render/font_atlas.h"
#include "platform/render/meshes.h"
#include "platform/render/render_frame.h"

namespace engine::render {

// A vertex of the screen-space batch (labels and overlay), in screen pixels.
// Shapes: uv is the point's offset from the shape's centre in unrotated screen pixels and
// params = (kUiShape, halfWidth, halfHeight, cornerRadius), extra = (outlineWidth, 1 for an
// ellipse, 0, 0). Glyphs: uv is the atlas coordinate and params = (kUiGlyph, screen pixels
// per unit of atlas value, how far out from the edge the layer reaches, 0).
struct UiVertex {
  float x = 0.f, y = 0.f;
  float u = 0.f, v = 0.f;
  Color color;
  float params[4] = {0.f, 0.f, 0.f, 0.f};
  float extra[4] = {0.f, 0.f, 0.f, 0.f};
  Color outlineColor;
};
inline constexpr float kUiShape = 0.f;
inline constexpr float kUiGlyph = 1.f;

// A vertex of a soft round sprite in world space (blob shadows, particles). local runs from
// -1 to 1 across the sprite; the disc fades out over `softness` of its radius.
struct SpriteVertex {
  Vec3 position;
  float localX = 0.f, localY = 0.f;
  Color color;
  float softness = 0.f;
};

// A mesh draw as the GPU takes it, one per instance of an instanced draw.
struct MeshInstance {
  float model[16];  // column-major
  float normal[9];  // normalMatrixOf(model)
  Color color;
  float unlit = 0.f;  // 1: drawn in its colour as it is
};

// How finely a curved mesh is cut, by how big it is on the screen: a sphere a few dozen pixels
// across looks as round with a quarter of the triangles, and a software rasteriser spends much
// of a crowded frame setting up triangles. Level 0 is the full detail (MeshDetail{}); each
// coarser level is chosen where its outline strays from the true curve by about a pixel at
// most. The low-cut meshes (shaped_meshes.h) and the cone start at level 1, which is their
// own cut. Boxes, planes and quads have one level.
inline constexpr int kMeshDetailLevels = 5;
// The cut at each level: 32 segments round and 16 rings, then 16 and 8, 10 and 6, 6 and 4, 4
// and 3.
[[nodiscard]] MeshDetail meshDetailAt(int level);
// The mesh as drawn at `level`; a kind with one level gives that one at every level.
[[nodiscard]] MeshData buildMeshAtDetail(MeshKind mesh, int level);
// The level for a mesh whose bounding radius covers `radiusPixels` of a screen `screenHeight`
// pixels tall (the reference screen's 1920, or any other).
[[nodiscard]] int meshDetailLevelFor(MeshKind mesh, float radiusPixels, int screenHeight);

// Instances drawn by one call: the same mesh at the same detail, the same faces culled and
// the same winding.
struct MeshRun {
  MeshKind mesh = MeshKind::Box;
  std::uint8_t detail = 0;   // meshDetailAt(detail)
  bool doubleSided = false;
  bool mirrored = false;     // the model turns the mesh inside out (a negative scale)
  std::uint32_t first = 0;   // into instances
  std::uint32_t count = 0;
};

// Each quad is four vertices: bottom-left, bottom-right, top-left, top-right.
struct FrameBatches {
  std::vector<std::uint32_t> opaqueMeshes;       // indices into frame.meshes, in frame order
  std::vector<std::uint32_t> transparentMeshes;  // back to front
  // The same meshes as instanced draws: opaque ones grouped by mesh and face state (their
  // order does not matter to the depth test), transparent ones in their back-to-front order,
  // runs of alike neighbours merged. A frame of a hundred meshes takes a handful of calls.
  std::vector<MeshInstance> instances;
  std::vector<MeshRun> opaqueRuns;
  std::vector<MeshRun> transparentRuns;
  std::vector<SpriteVertex> shadows;
  std::vector<SpriteVertex> particles;  // back to front
  std::vector<UiVertex> ui;             // labels far to near, then the overlay in list order
  int labelsDrawn = 0;
  int glyphQuads = 0;  // glyph quads of all text layers

  // atlas may be null: texts are then left out. The screen size is the frame's unless given.
  void build(const RenderFrame& frame, const FontAtlas* atlas) {
    build(frame, atlas, frame.screenWidth, frame.screenHeight);
  }
  void build(const RenderFrame& frame, const FontAtlas* atlas, int screenWidth, int screenHeight);

 private:
  std::vector<std::uint8_t> details_;  // per frame mesh, its detail level
  std::vector<std::pair<float, std::uint32_t>> byDepth_;  // scratch: depth and index
  std::vector<std::uint32_t> grouped_;                    // scratch: opaque meshes by run
};

// The 3 x 3 matrix that carries a model's normals to world space, column-major: the
// cofactor matrix of the model's upper 3 x 3, which is its inverse transpose up to a positive
// factor (the shader normalises). Mirroring models keep outward normals; a model squashed
// flat along one axis still gives the normal of its flat side.
void normalMatrixOf(const Mat4& model, float out[9]);

}  // namespace engine::render
