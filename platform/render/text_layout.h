// Lays out a (rich) text into glyph quads with a font atlas: lines, wrapping, alignment.
//
// Pure computation, no graphics API: the renderer turns the quads into vertices, tests can
// check positions. Output is in the same pixel units as the options (reference pixels for the
// overlay, screen pixels when the caller has scaled the size), y up, relative to the box.
//
// Lines break at '\n'; with wrap on and a box of positive width, also at the last space that
// keeps the line inside the box (a word longer than the box is broken between characters).
// A code point the atlas lacks is drawn as '?', or skipped when '?' is missing too.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/render/font_atlas.h"
#include "platform/render/render_frame.h"
#include "platform/render/rich_text.h"

namespace engine::render {

struct TextLayoutOptions {
  float pixelSize = 48.f;
  Color color = Color::white();
  bool bold = false;
  bool richText = true;  // false: tags are shown as written
  Rect box;              // a zero-size box lays the text out around its corner point
  TextAlign align = TextAlign::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  bool wrap = false;
  float lineSpacing = 1.f;  // multiplies the face's line height
};

struct GlyphQuad {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;  // bottom-left and top-right corners
  float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // atlas coordinates of the top-left and bottom-right
  Color color;
  float pixelsPerAtlasPixel = 1.f;  // size / base size: converts the atlas's distances
  std::uint32_t codepoint = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  // only glyphs with ink; spaces move the pen but add no quad
  float width = 0.f;             // the widest line
  float height = 0.f;            // all lines
  int lineCount = 0;
};

[[nodiscard]] TextLayout layoutText(const FontAtlas& atlas, std::string_view text, const TextLayoutOptions& options);
[[nodiscard]] TextLayout layoutRuns(const FontAtlas& atlas, const std::vector<RichTextRun>& runs,
                                    const TextLayoutOptions& options);

}  // namespace engine::render
