#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "test_font.h"

namespace engine::render {
namespace {

// With the test font at 10 px a glyph of pen x, baseline b covers x+2..x+8 and b..b+8.
class LayoutWithTestFont : public ::testing::Test {
 protected:
  FontAtlas atlas_ = test_font::makeAtlas();

  TextLayout lay(std::string_view text, TextLayoutOptions options = {}) {
    if (options.pixelSize == 48.f) options.pixelSize = 10.f;
    return layoutText(atlas_, text, options);
  }
};

TEST_F(LayoutWithTestFont, PlacesGlyphsFromTheTopLeftOfTheBox) {
  TextLayoutOptions o;
  o.box = {100.f, 200.f, 0.f, 50.f};
  TextLayout t = lay("AB", o);
  ASSERT_EQ(t.quads.size(), 2u);
  // Top of the box at 250, ascent 8: baseline 242; glyph tops at the ascent.
  EXPECT_FLOAT_EQ(t.quads[0].x0, 102.f);
  EXPECT_FLOAT_EQ(t.quads[0].x1, 108.f);
  EXPECT_FLOAT_EQ(t.quads[0].y1, 250.f);
  EXPECT_FLOAT_EQ(t.quads[0].y0, 242.f);
  EXPECT_FLOAT_EQ(t.quads[1].x0, 112.f);
  EXPECT_FLOAT_EQ(t.width, 20.f);
  EXPECT_FLOAT_EQ(t.height, 10.f);
  EXPECT_EQ(t.lineCount, 1);
  // Texture coordinates point at the glyph's own box in the atlas.
  const Glyph* a = atlas_.face(FontStyle::Regular)->find('A');
  EXPECT_FLOAT_EQ(t.quads[0].u0, a->x / 128.f);
  EXPECT_FLOAT_EQ(t.quads[0].v1, (a->y + a->height) / 64.f);
}

TEST_F(LayoutWithTestFont, ScalesWithThePixelSize) {
  TextLayoutOptions o;
  o.pixelSize = 30.f;
  TextLayout t = lay("AB", o);
  ASSERT_EQ(t.quads.size(), 2u);
  EXPECT_FLOAT_EQ(t.width, 60.f);
  EXPECT_FLOAT_EQ(t.quads[1].x0, 36.f);
  EXPECT_FLOAT_EQ(t.quads[0].y1 - t.quads[0].y0, 24.f);
  EXPECT_FLOAT_EQ(t.quads[0].pixelsPerAtlasPixel, 3.f);
}

TEST_F(LayoutWithTestFont, AlignsInTheBox) {
  struct Case {
    TextAlign align;
    VerticalAlign vertical;
    float firstX0;  // two glyphs, 20 wide, in a box 100 wide from x 0
    float topY;     // one line, 10 high, in a box 40 high from y 0
  };
  const Case cases[] = {
      {TextAlign::Left, VerticalAlign::Top, 2.f, 40.f},     {TextAlign::Center, VerticalAlign::Top, 42.f, 40.f},
      {TextAlign::Right, VerticalAlign::Top, 82.f, 40.f},   {TextAlign::Left, VerticalAlign::Middle, 2.f, 25.f},
      {TextAlign::Left, VerticalAlign::Bottom, 2.f, 10.f},  {TextAlign::Center, VerticalAlign::Middle, 42.f, 25.f},
  };
  for (const Case& c : cases) {
    TextLayoutOptions o;
    o.box = {0.f, 0.f, 100.f, 40.f};
    o.align = c.align;
    o.verticalAlign = c.vertical;
    TextLayout t = lay("AB", o);
    ASSERT_EQ(t.quads.size(), 2u);
    EXPECT_FLOAT_EQ(t.quads[0].x0, c.firstX0) << static_cast<int>(c.align) << "/" << static_cast<int>(c.vertical);
    EXPECT_FLOAT_EQ(t.quads[0].y1, c.topY) << static_cast<int>(c.align) << "/" << static_cast<int>(c.vertical);
  }
}

TEST_F(LayoutWithTestFont, CentresEachLineOnItsOwn) {
  TextLayoutOptions o;
  o.box = {0.f, 0.f, 100.f, 100.f};
  o.align = TextAlign::Center;
  TextLayout t = lay("ABCD\nAB", o);
  ASSERT_EQ(t.quads.size(), 6u);
  EXPECT_FLOAT_EQ(t.quads[0].x0, 32.f);  // 40 wide: starts at 30
  EXPECT_FLOAT_EQ(t.quads[4].x0, 42.f);  // 20 wide: starts at 40
  EXPECT_FLOAT_EQ(t.quads[4].y1, t.quads[0].y1 - 10.f);
  EXPECT_EQ(t.lineCount, 2);
  EXPECT_FLOAT_EQ(t.width, 40.f);
}

TEST_F(LayoutWithTestFont, EmptyLinesKeepTheirHeight) {
  TextLayout t = lay("A\n\nB");
  EXPECT_EQ(t.lineCount, 3);
  EXPECT_FLOAT_EQ(t.height, 30.f);
  ASSERT_EQ(t.quads.size(), 2u);
  EXPECT_FLOAT_EQ(t.quads[0].y1 - t.quads[1].y1, 20.f);
  EXPECT_EQ(lay("").lineCount, 0);
  EXPECT_TRUE(lay("").quads.empty());
}

TEST_F(LayoutWithTestFont, WrapsAtSpacesAndBreaksLongWords) {
  struct Case {
    const char* text;
    float width;
    int lines;
    std::vector<float> lineStartsX0;  // x0 of the first glyph of each line (left aligned at 0)
  };
  const Case cases[] = {
      {"aaa bbb ccc", 75.f, 2, {2.f, 2.f}},   // "aaa bbb" is 70 wide and fits
      {"aaa bbb ccc", 65.f, 3, {2.f, 2.f, 2.f}},
      {"aaa bbb ccc", 200.f, 1, {2.f}},
      {"abcdefghij", 35.f, 4, {2.f, 2.f, 2.f, 2.f}},  // no space: broken every 3 characters
      {"ab", 5.f, 2, {2.f, 2.f}},                     // a box narrower than a glyph still makes progress
  };
  for (const Case& c : cases) {
    TextLayoutOptions o;
    o.box = {0.f, 0.f, c.width, 100.f};
    o.wrap = true;
    TextLayout t = lay(c.text, o);
    EXPECT_EQ(t.lineCount, c.lines) << c.text << " in " << c.width;
    EXPECT_LE(t.width, std::max(c.width, 10.f)) << c.text << " in " << c.width;
    // Every glyph stays inside the box, and lines start at its left edge.
    float previousTop = 1e9f;
    std::size_t line = 0;
    for (const GlyphQuad& q : t.quads) {
      if (q.y1 < previousTop) {
        ASSERT_LT(line, c.lineStartsX0.size()) << c.text;
        EXPECT_FLOAT_EQ(q.x0, c.lineStartsX0[line]) << c.text << " line " << line;
        ++line;
        previousTop = q.y1;
      }
    }
    EXPECT_EQ(line, c.lineStartsX0.size()) << c.text;
  }
}

TEST_F(LayoutWithTestFont, WrapIsOffWithoutAWidth) {
  TextLayoutOptions o;
  o.wrap = true;
  EXPECT_EQ(lay("aaa bbb ccc", o).lineCount, 1);
}

TEST_F(LayoutWithTestFont, KernsPairsOfTheSameFace) {
  TextLayout t = lay("AVA");
  ASSERT_EQ(t.quads.size(), 3u);
  EXPECT_FLOAT_EQ(t.quads[1].x0, 9.f);   // 10 - 3 + 2
  EXPECT_FLOAT_EQ(t.quads[2].x0, 19.f);  // no pair V,A
  EXPECT_FLOAT_EQ(t.width, 27.f);
  // Across a style change the pair is not kerned: the faces differ.
  TextLayout mixed = lay("A<b>V</b>");
  ASSERT_EQ(mixed.quads.size(), 2u);
  EXPECT_FLOAT_EQ(mixed.quads[1].x0, 12.f);
}

TEST_F(LayoutWithTestFont, MissingGlyphsShowAsQuestionMarks) {
  TextLayout t = lay("a\xE2\x98\xBA" "b");
  ASSERT_EQ(t.quads.size(), 3u);
  EXPECT_EQ(t.quads[1].codepoint, static_cast<std::uint32_t>('?'));
  atlas_ = test_font::makeAtlas(false);
  TextLayout without = lay("a\xE2\x98\xBA" "b");
  ASSERT_EQ(without.quads.size(), 2u);
  EXPECT_FLOAT_EQ(without.quads[1].x0, 12.f);  // the missing one takes no room
}

TEST_F(LayoutWithTestFont, RichRunsKeepTheirStyleAndTheTallestSetsTheLine) {
  TextLayoutOptions o;
  o.box = {0.f, 0.f, 0.f, 100.f};
  TextLayout t = lay("a<size=20><color=#FF0000>B</color></size><b>c</b>", o);
  ASSERT_EQ(t.quads.size(), 3u);
  EXPECT_EQ(t.quads[0].color, Color::white());
  EXPECT_EQ(t.quads[1].color, Color::fromRgba8(0xff0000ffu));
  EXPECT_FLOAT_EQ(t.quads[1].y1 - t.quads[1].y0, 16.f);
  // One baseline for the line, under the tallest glyph's ascent.
  EXPECT_FLOAT_EQ(t.quads[0].y0, t.quads[1].y0);
  EXPECT_FLOAT_EQ(t.quads[1].y1, 100.f);
  EXPECT_FLOAT_EQ(t.height, 20.f);
  // 'c' is bold: it comes after a 10 and a 20 advance and advances 12 itself.
  EXPECT_FLOAT_EQ(t.quads[2].x0, 32.f);
  EXPECT_FLOAT_EQ(t.width, 42.f);
}

TEST_F(LayoutWithTestFont, PlainTextShowsTags) {
  TextLayoutOptions o;
  o.richText = false;
  TextLayout t = lay("<b>", o);
  // The test font has no brackets: they show as '?' around the 'b'.
  ASSERT_EQ(t.quads.size(), 3u);
  EXPECT_EQ(t.quads[0].codepoint, static_cast<std::uint32_t>('?'));
  EXPECT_EQ(t.quads[1].codepoint, static_cast<std::uint32_t>('b'));
  EXPECT_FLOAT_EQ(t.width, 30.f);
}

TEST(LayoutWithBakedFont, WidthGrowsInProportionToTheSize) {
  // append rather than +: gcc 12's release build reads the temporary's move as out of bounds.
  FontAtlasResult r = loadFontAtlas(std::string(PLUMVANE_BINARY_DIR).append("/content-generated/fonts/dejavu-sans.pvfont"));
  ASSERT_TRUE(r) << r.error;
  TextLayoutOptions small, large, bold;
  small.pixelSize = 24.f;
  large.pixelSize = 96.f;
  bold.pixelSize = 24.f;
  bold.bold = true;
  float w24 = layoutText(*r.atlas, "Lv.12", small).width;
  float w96 = layoutText(*r.atlas, "Lv.12", large).width;
  EXPECT_GT(w24, 24.f);
  EXPECT_NEAR(w96, 4.f * w24, 0.01f * w96);
  EXPECT_GT(layoutText(*r.atlas, "Lv.12", bold).width, w24);
  EXPECT_EQ(layoutText(*r.atlas, "Lv.12", small).quads.size(), 5u);
}

}  // namespace
}  // namespace engine::render
