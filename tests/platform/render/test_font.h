// A tiny made-up font atlas with round numbers, so layout results can be worked out by hand.
//
// Base size 10 px: every glyph advances 10, its bitmap is 6 x 8 with the pen 2 px left of it
// and its top 8 px above the baseline; ascent 8, descent -2, no line gap (line height 10).
// The bold face is the same but advances 12. Space has no bitmap. 'A' followed by 'V' kerns
// by -3. Glyphs: space, '?', 'A'..'Z', 'a'..'z', '0'..'9', '.'.
#pragma once

#include "platform/render/font_atlas.h"

namespace test_font {

inline engine::render::FontFace makeFace(engine::render::FontStyle style, float advance, bool withQuestionMark = true) {
  using namespace engine::render;
  FontFace face;
  face.style = style;
  face.basePixelSize = 10.f;
  face.ascent = 8.f;
  face.descent = -2.f;
  face.lineGap = 0.f;
  std::uint16_t slot = 0;
  auto add = [&](std::uint32_t cp, bool ink) {
    Glyph g;
    g.codepoint = cp;
    if (ink) {
      g.x = static_cast<std::uint16_t>((slot % 16) * 8);
      g.y = static_cast<std::uint16_t>((slot / 16) * 10);
      g.width = 6;
      g.height = 8;
      ++slot;
    }
    g.bearingX = 2.f;
    g.bearingY = 8.f;
    g.advance = advance;
    face.glyphs.push_back(g);
  };
  add(' ', false);
  for (std::uint32_t c = '.'; c <= 'z'; ++c) {
    bool wanted = c == '.' || (c >= '0' && c <= '9') || (c == '?' && withQuestionMark) || (c >= 'A' && c <= 'Z') ||
                  (c >= 'a' && c <= 'z');
    if (wanted) add(c, true);
  }
  face.kerning.push_back({'A', 'V', -3.f});
  return face;
}

inline engine::render::FontAtlas makeAtlas(bool withQuestionMark = true) {
  using namespace engine::render;
  FontAtlas atlas;
  atlas.width = 128;
  atlas.height = 64;
  atlas.distanceRange = 4.f;
  atlas.pixels.assign(128 * 64, 0);
  for (std::size_t i = 0; i < atlas.pixels.size(); ++i) atlas.pixels[i] = static_cast<std::uint8_t>(i * 7);
  atlas.faces.push_back(makeFace(FontStyle::Regular, 10.f, withQuestionMark));
  atlas.faces.push_back(makeFace(FontStyle::Bold, 12.f, withQuestionMark));
  return atlas;
}

}  // namespace test_font
