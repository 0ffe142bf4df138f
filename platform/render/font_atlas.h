// The baked font atlas: one single-channel signed-distance bitmap holding the glyphs of one
// or more faces (regular and bold), plus each glyph's place in the bitmap and its metrics.
//
// The atlas is made at build time by tools/fontbake from the project's TrueType fonts and
// read at run time with loadFontAtlas; nothing here rasterises fonts. Distances: a texel of
// 128 lies on the glyph's edge, each step of 128 / distanceRange is one atlas pixel, larger is
// inside. All metrics are in atlas pixels at the face's basePixelSize (the em size it was
// baked at), in a y-up frame with the pen on the baseline; scale by size / basePixelSize.
//
// File layout, little-endian throughout:
//   "PVFA", u32 version (1), u32 width, u32 height, f32 distanceRange, u32 faceCount,
//   per face: u32 style, f32 basePixelSize, f32 ascent, f32 descent, f32 lineGap,
//             u32 glyphCount, glyphs (u32 codepoint, u16 x, u16 y, u16 w, u16 h,
//             f32 bearingX, f32 bearingY, f32 advance), u32 kerningCount,
//             pairs (u32 first, u32 second, f32 adjust),
//   then width * height bytes of distances, top row first.
// Loading checks every count, range and rectangle and fails with a message naming the file
// and the field; a failed load leaves nothing half-made behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

enum class FontStyle : std::uint32_t { Regular = 0, Bold = 1 };

struct Glyph {
  std::uint32_t codepoint = 0;
  std::uint16_t x = 0, y = 0, width = 0, height = 0;  // in the bitmap, y down from the top row
  float bearingX = 0.f;  // from the pen to the bitmap's left edge
  float bearingY = 0.f;  // from the baseline up to the bitmap's top edge
  float advance = 0.f;   // pen movement after the glyph
};

struct KerningPair {
  std::uint32_t first = 0, second = 0;
  float adjust = 0.f;  // added to the advance of `first` when `second` follows
};

struct FontFace {
  FontStyle style = FontStyle::Regular;
  float basePixelSize = 0.f;
  float ascent = 0.f;   // above the baseline, positive
  float descent = 0.f;  // below the baseline, negative
  float lineGap = 0.f;
  std::vector<Glyph> glyphs;          // sorted by codepoint, no repeats
  std::vector<KerningPair> kerning;   // sorted by (first, second), no repeats

  const Glyph* find(std::uint32_t codepoint) const;
  float kerningBetween(std::uint32_t first, std::uint32_t second) const;
  float lineHeight() const { return ascent - descent + lineGap; }
};

struct FontAtlas {
  int width = 0, height = 0;
  float distanceRange = 0.f;
  std::vector<std::uint8_t> pixels;  // width * height, top row first
  std::vector<FontFace> faces;

  // The face of that style, else the first face; null only for an atlas without faces.
  const FontFace* face(FontStyle style) const;
};

struct FontAtlasResult {
  std::optional<FontAtlas> atlas;
  std::string error;  // set when atlas is empty
  explicit operator bool() const { return atlas.has_value(); }
};

// Sorts nothing: the caller keeps glyphs and kerning sorted (the baker does).
[[nodiscard]] std::vector<std::uint8_t> encodeFontAtlas(const FontAtlas& atlas);
// sourceName only names the data in error messages.
[[nodiscard]] FontAtlasResult decodeFontAtlas(std::span<const std::uint8_t> bytes, std::string_view sourceName);
[[nodiscard]] FontAtlasResult loadFontAtlas(const std::string& path);

}  // namespace engine::render
